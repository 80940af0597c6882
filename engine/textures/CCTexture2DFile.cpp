// CCTexture2D from texture files: uploading the parsed levels of a PVR or
// ETC file as they are, compressed or not.
#include <atomic>
#include <vector>

#include "CCCommon.h"
#include "CCETC1Decoder.h"
#include "CCFileUtils.h"
#include "CCShaderCache.h"
#include "CCTexture2D.h"
#include "CCTextureFileData.h"
#include "ccGLStateCache.h"

namespace cocos2d {

namespace {

// Read at each ETC upload, so flipping it changes how later textures are uploaded and leaves
// existing ones as they are. Being atomic, it can be switched from a thread other than the one
// uploading.
std::atomic<bool> s_compressedETCUpload{true};

// How the GL takes one uncompressed layout: internal format, format, type.
struct PlainLayout {
    GLint internalFormat;
    GLenum format;
    GLenum type;
    // What the texture reports afterwards through getPixelFormat; it plays no part in the upload
    // itself.
    CCTexture2DPixelFormat pixelFormat;
};

// Returns false and leaves *out untouched for a compressed format. initWithTextureFile uses the
// answer to choose between glTexImage2D and glCompressedTexImage2D.
bool plainLayout(CCTextureFileFormat format, PlainLayout* out) {
    switch (format) {
        case CCTextureFileFormat::RGBA8888:
            *out = {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, kCCTexture2DPixelFormat_RGBA8888};
            return true;
        // GL_BGRA only describes the byte order of the source. The GL reorders the channels on
        // upload, so the texture is stored and reported as ordinary RGBA.
        case CCTextureFileFormat::BGRA8888:
            *out = {GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE, kCCTexture2DPixelFormat_RGBA8888};
            return true;
        // The packed 16-bit types are read as whole unsigned shorts with red in the highest bits:
        // here 0xF00F is opaque red.
        case CCTextureFileFormat::RGBA4444:
            *out = {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, kCCTexture2DPixelFormat_RGBA4444};
            return true;
        case CCTextureFileFormat::RGBA5551:
            *out = {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, kCCTexture2DPixelFormat_RGB5A1};
            return true;
        case CCTextureFileFormat::RGB565:
            *out = {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, kCCTexture2DPixelFormat_RGB565};
            return true;
        case CCTextureFileFormat::RGB888:
            *out = {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, kCCTexture2DPixelFormat_RGB888};
            return true;
        // Sampled as (0, 0, 0, a), whereas the luminance format of I8 below gives (l, l, l, 1).
        case CCTextureFileFormat::A8:
            *out = {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, kCCTexture2DPixelFormat_A8};
            return true;
        case CCTextureFileFormat::I8:
            *out = {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, kCCTexture2DPixelFormat_I8};
            return true;
        case CCTextureFileFormat::AI88:
            *out = {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, kCCTexture2DPixelFormat_AI88};
            return true;
        default: return false;
    }
}

// The RGB and RGBA variants share one pixel format, so only the internal format keeps the
// difference in alpha. For other formats both outputs stay as the caller set them, which
// initWithTextureFile relies on for ETC1.
bool pvrtcLayout(CCTextureFileFormat format, GLenum* internalFormat, CCTexture2DPixelFormat* pixelFormat) {
    switch (format) {
        case CCTextureFileFormat::PVRTC2_RGB:
            *internalFormat = GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG;
            *pixelFormat = kCCTexture2DPixelFormat_PVRTC2;
            return true;
        case CCTextureFileFormat::PVRTC2_RGBA:
            *internalFormat = GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG;
            *pixelFormat = kCCTexture2DPixelFormat_PVRTC2;
            return true;
        case CCTextureFileFormat::PVRTC4_RGB:
            *internalFormat = GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG;
            *pixelFormat = kCCTexture2DPixelFormat_PVRTC4;
            return true;
        case CCTextureFileFormat::PVRTC4_RGBA:
            *internalFormat = GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG;
            *pixelFormat = kCCTexture2DPixelFormat_PVRTC4;
            return true;
        default: return false;
    }
}

// The GL's own ETC format, or 0 when the GL takes none.
GLenum etcInternalFormat() {
    // Tested before the extensions, so that switching it off forces the software decoder even on a
    // GL that supports ETC.
    if (!s_compressedETCUpload.load()) return 0;
    if (GLEW_ARB_ES3_compatibility) return GL_COMPRESSED_RGB8_ETC2;
    if (GLEW_OES_compressed_ETC1_RGB8_texture) return GL_ETC1_RGB8_OES;
    return 0;
}

// The pointer leads into data.bytes: it is valid only while that buffer is neither resized nor
// destroyed, and level.offset must lie inside it.
const unsigned char* levelBytes(const CCTextureFileData& data, const CCTextureFileLevel& level) {
    return data.bytes.data() + level.offset;
}

}  // namespace

// The exchange is a single step, so the value returned is the one this call replaced, even when
// two threads switch at once.
bool ccSetCompressedETCUpload(bool allowed) { return s_compressedETCUpload.exchange(allowed); }

// On success the new texture is left bound, and the upload calls that follow depend on that. A
// refused size returns before the old texture is released, so the object keeps what it had.
bool CCTexture2D::createGLTexture(unsigned int pixelsWide, unsigned int pixelsHigh, unsigned int levelCount) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // maxSize stays 0 when the query gives no answer; the size check is then skipped instead of
    // refusing every texture.
    if (maxSize > 0 && (pixelsWide > static_cast<unsigned>(maxSize) || pixelsHigh > static_cast<unsigned>(maxSize))) {
        CCLog("texture of %ux%u exceeds the largest size %d", pixelsWide, pixelsHigh, maxSize);
        return false;
    }
    // Has to come before glGenTextures, which overwrites m_uName and would lose the old name.
    releaseGLTexture();
    // Rows are tightly packed, while the GL's default alignment of 4 expects padded ones: an
    // RGB888 row of 3 pixels has 9 bytes, but the GL would step 12 and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &m_uName);
    ccGLBindTexture2D(m_uName);
    const bool nearest = ccIsNearestFilter();
    GLint minFilter = nearest ? GL_NEAREST : GL_LINEAR;
    // A mipmap filter on a texture with a single level would leave it incomplete, and a plain
    // filter would never sample the smaller levels, so the choice follows the level count.
    if (levelCount > 1) minFilter = nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A file may stop its chain before 1 x 1: the texture is complete with
    // the levels it has. A single level keeps the default, so that
    // generateMipmap can still build the whole chain.
    if (levelCount > 1) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levelCount) - 1);
    return true;
}

// Uploads the first level only, matching the level count of 1 that initWithTextureFile gives
// createGLTexture for ETC1. The texture must already be bound and older GL errors cleared, since
// the result is read from glGetError.
bool CCTexture2D::uploadETCLevels(const CCTextureFileData& data) {
    const CCTextureFileLevel& level = data.levels.front();
    const GLenum compressed = etcInternalFormat();
    if (compressed != 0) {
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, compressed, static_cast<GLsizei>(level.width),
                               static_cast<GLsizei>(level.height), 0, static_cast<GLsizei>(level.length),
                               levelBytes(data, level));
    } else {
        // Three bytes per pixel, so 64 x 32 needs 6144. The cast comes first so that the whole
        // product is computed as size_t.
        std::vector<unsigned char> rgb(static_cast<size_t>(level.width) * level.height * 3);
        ccDecodeETC1(levelBytes(data, level), level.width, level.height, rgb.data());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, static_cast<GLsizei>(level.width), static_cast<GLsizei>(level.height), 0,
                     GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    }
    return glGetError() == GL_NO_ERROR;
}

// Refusals up to and including the size check leave an existing texture in place; a failed upload
// releases the new one. The members describing the texture are set only once the GL has accepted
// the data.
bool CCTexture2D::initWithTextureFile(const CCTextureFileData& data, const char* name) {
    if (data.levels.empty()) return false;
    const char* fileName = name != nullptr ? name : "";
    const CCTextureFileLevel& first = data.levels.front();
    PlainLayout plain{};
    GLenum pvrtcFormat = 0;
    // This value stands for ETC1, which neither layout function recognises: its texels are RGB
    // whether the GL or the decoder unpacks them.
    CCTexture2DPixelFormat pixelFormat = kCCTexture2DPixelFormat_RGB888;
    const bool isPlain = plainLayout(data.format, &plain);
    const bool isPVRTC = pvrtcLayout(data.format, &pvrtcFormat, &pixelFormat);
    if (isPVRTC && !GLEW_IMG_texture_compression_pvrtc) {
        CCLog("cannot load %s: %s texture data needs the GL extension GL_IMG_texture_compression_pvrtc, which this GL "
              "lacks",
              fileName, ccTextureFileFormatName(data.format));
        return false;
    }
    const unsigned levelCount = data.format == CCTextureFileFormat::ETC1 ? 1 : static_cast<unsigned>(data.levels.size());
    // Errors of earlier calls are not this upload's (bounded: without a
    // context the GL may answer an error for ever).
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
    if (!createGLTexture(first.width, first.height, levelCount)) return false;
    bool uploaded = true;
    if (data.format == CCTextureFileFormat::ETC1) {
        uploaded = uploadETCLevels(data);
    } else {
        for (unsigned i = 0; i < levelCount; ++i) {
            // The file's level i becomes mipmap level i, so the levels must be ordered from
            // largest to smallest.
            const CCTextureFileLevel& level = data.levels[i];
            const GLsizei w = static_cast<GLsizei>(level.width);
            const GLsizei h = static_cast<GLsizei>(level.height);
            if (isPlain) {
                glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), plain.internalFormat, w, h, 0, plain.format,
                             plain.type, levelBytes(data, level));
            } else {
                glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), pvrtcFormat, w, h, 0,
                                       static_cast<GLsizei>(level.length), levelBytes(data, level));
            }
        }
        // One check after the loop is enough, because the GL keeps an error recorded until it is
        // read.
        uploaded = glGetError() == GL_NO_ERROR;
    }
    if (!uploaded) {
        CCLog("cannot load %s: the GL refused its %s texture data", fileName, ccTextureFileFormatName(data.format));
        releaseGLTexture();
        return false;
    }
    m_uPixelsWide = first.width;
    m_uPixelsHigh = first.height;
    // The content may be smaller than the first level, whose size can include padding to whole
    // blocks.
    m_tContentSize = CCSize(static_cast<float>(data.contentWidth), static_cast<float>(data.contentHeight));
    m_ePixelFormat = isPlain ? plain.pixelFormat : pixelFormat;
    // Cuts the padding off when drawing: content 50 wide in a level 52 wide gives 50 / 52, about
    // 0.96.
    m_fMaxS = data.contentWidth / static_cast<float>(first.width);
    m_fMaxT = data.contentHeight / static_cast<float>(first.height);
    m_bHasPremultipliedAlpha = data.premultiplied;
    m_bHasMipmaps = levelCount > 1;
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
    return true;
}

namespace {

// A null file name skips the loader, so the log line then has "(no file)" and an empty reason.
bool loadAndLog(const char* file, CCTextureFileKind kind, CCTextureFileData* data) {
    std::string error;
    if (file != nullptr && ccLoadTextureFile(file, kind, data, &error)) return true;
    CCLog("cannot load %s: %s", file != nullptr ? file : "(no file)", error.c_str());
    return false;
}

}  // namespace

// The upload runs only after a successful load, and each step logs its own failure. The GL copies
// the pixels during the upload, so the local data can go when this returns.
bool CCTexture2D::initWithPVRFile(const char* file) {
    CCTextureFileData data;
    return loadAndLog(file, CCTextureFileKind::PVR, &data) && initWithTextureFile(data, file);
}

bool CCTexture2D::initWithETCFile(const char* file) {
    CCTextureFileData data;
    return loadAndLog(file, CCTextureFileKind::ETC, &data) && initWithTextureFile(data, file);
}

}  // namespace cocos2d
