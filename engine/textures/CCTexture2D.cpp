// CCTexture2D: pixel conversion, upload and the simple draw helpers.
#include "CCTexture2D.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CCCommon.h"
#include "CCGLProgram.h"
#include "CCImage.h"
#include "CCShaderCache.h"
#include "ccGLStateCache.h"

namespace cocos2d {

namespace {

// Turns raw pixels, images and rendered text into OpenGL textures and draws them as textured
// rectangles. Text is rendered into a CCImage, an image is converted to the default pixel format
// held here if its bytes differ from it, and both routes end in initWithData, which uploads the
// pixels and records size, format and texture coordinate limits. Drawing, filter and mipmap calls
// need the texture name from that upload and return at once while it is 0. Changing the default
// format affects later image loads, not textures already made.
CCTexture2DPixelFormat s_defaultAlphaPixelFormat = kCCTexture2DPixelFormat_Default;
std::atomic<bool> s_nearestFilter{false};

// The three arguments of glTexImage2D that have to agree with one another; OpenGL ES 2 requires
// internalFormat and format to be equal.
struct GLFormat {
    GLint internalFormat;
    GLenum format;
    GLenum type;
};

// Doubles as the test for formats that can be uploaded as plain pixels: PVRTC and unknown formats
// answer false and leave out untouched.
bool glFormatFor(CCTexture2DPixelFormat pixelFormat, GLFormat* out) {
    switch (pixelFormat) {
        case kCCTexture2DPixelFormat_RGBA8888: *out = {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE}; return true;
        case kCCTexture2DPixelFormat_RGB888: *out = {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE}; return true;
        case kCCTexture2DPixelFormat_RGBA4444: *out = {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4}; return true;
        case kCCTexture2DPixelFormat_RGB5A1: *out = {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1}; return true;
        case kCCTexture2DPixelFormat_RGB565: *out = {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5}; return true;
        case kCCTexture2DPixelFormat_AI88: *out = {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE}; return true;
        case kCCTexture2DPixelFormat_A8: *out = {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE}; return true;
        case kCCTexture2DPixelFormat_I8: *out = {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE}; return true;
        default: return false;
    }
}

unsigned char luminance(unsigned r, unsigned g, unsigned b) {
    // The weights add up to 1000, so white stays 255, and the added 500 rounds to nearest. Pure
    // green gives (149685 + 500) / 1000 = 150.
    return static_cast<unsigned char>((r * 299 + g * 587 + b * 114 + 500) / 1000);
}

// Converts 8-bit RGB(A) pixels to the target format, tightly packed.
std::vector<unsigned char> convertPixels(const unsigned char* in, size_t count, int inChannels,
                                         CCTexture2DPixelFormat format) {
    // This needs a format of whole bytes per pixel; a 4-bit format would give 4 / 8 = 0 here and
    // an empty result.
    unsigned bytesPerPixel = CCTexture2D::bitsPerPixelForFormat(format) / 8;
    std::vector<unsigned char> out(count * bytesPerPixel);
    unsigned char* o = out.data();
    for (size_t i = 0; i < count; ++i, in += inChannels) {
        // Input without an alpha channel counts as fully opaque.
        unsigned r = in[0], g = in[1], b = in[2], a = inChannels == 4 ? in[3] : 255;
        uint16_t packed = 0;
        switch (format) {
            case kCCTexture2DPixelFormat_RGBA8888:
                o[0] = r; o[1] = g; o[2] = b; o[3] = a;
                break;
            case kCCTexture2DPixelFormat_RGB888:
                o[0] = r; o[1] = g; o[2] = b;
                break;
            case kCCTexture2DPixelFormat_A8: o[0] = a; break;
            case kCCTexture2DPixelFormat_I8: o[0] = luminance(r, g, b); break;
            case kCCTexture2DPixelFormat_AI88:
                o[0] = luminance(r, g, b);
                o[1] = a;
                break;
            case kCCTexture2DPixelFormat_RGBA4444:
                // The top four bits of each channel are kept, red highest: (255, 128, 0, 255)
                // gives 0xF80F.
                packed = static_cast<uint16_t>(((r >> 4) << 12) | ((g >> 4) << 8) | ((b >> 4) << 4) | (a >> 4));
                // The 16-bit value is stored in the machine's own byte order, which is how GL
                // reads its packed short types; memcpy does this without assuming that o is
                // aligned.
                memcpy(o, &packed, 2);
                break;
            case kCCTexture2DPixelFormat_RGB5A1:
                // Alpha shrinks to one bit, so 128 and above become opaque and 127 and below
                // transparent.
                packed = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (a >> 7));
                memcpy(o, &packed, 2);
                break;
            case kCCTexture2DPixelFormat_RGB565:
                // Green gets six bits and the others five: (255, 128, 0) gives 0xF800 + 0x0400 =
                // 0xFC00.
                packed = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
                memcpy(o, &packed, 2);
                break;
            default: break;
        }
        o += bytesPerPixel;
    }
    return out;
}

}  // namespace

// Answers the setting that was in force before, so a caller can put it back later. The exchange is
// one atomic step, so two threads setting the flag cannot both receive the same old state by
// interleaving a read and a write.
bool ccSetNearestFilter(bool on) { return s_nearestFilter.exchange(on); }

bool ccIsNearestFilter() { return s_nearestFilter.load(); }

CCTexture2D::CCTexture2D()
    : m_ePixelFormat(kCCTexture2DPixelFormat_Default),
      m_uPixelsWide(0),
      m_uPixelsHigh(0),
      m_uName(0),
      m_fMaxS(0),
      m_fMaxT(0),
      m_bHasPremultipliedAlpha(false),
      m_bHasMipmaps(false),
      m_pShaderProgram(nullptr) {}

CCTexture2D::~CCTexture2D() {
    CC_SAFE_RELEASE(m_pShaderProgram);
    releaseGLTexture();
}

void CCTexture2D::releaseGLTexture() {
    if (m_uName) ccGLDeleteTexture(m_uName);
    // Clearing the name makes a second call harmless and lets the drawing and parameter methods
    // see that there is no texture.
    m_uName = 0;
}

void CCTexture2D::setShaderProgram(CCGLProgram* program) {
    // Retaining comes before releasing: if the same program is set again and this object held its
    // last reference, the opposite order would destroy it. Null is accepted and just drops the
    // current program.
    CC_SAFE_RETAIN(program);
    CC_SAFE_RELEASE(m_pShaderProgram);
    m_pShaderProgram = program;
}

bool CCTexture2D::initWithData(const void* data, CCTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                               unsigned int pixelsHigh, const CCSize& contentSize) {
    GLFormat glFormat;
    // All arguments are checked before a GL texture is created, so a refused call leaves the
    // object's fields as they were.
    if (!data || pixelsWide == 0 || pixelsHigh == 0 || !glFormatFor(pixelFormat, &glFormat)) return false;
    if (!createGLTexture(pixelsWide, pixelsHigh, 1)) return false;
    glTexImage2D(GL_TEXTURE_2D, 0, glFormat.internalFormat, static_cast<GLsizei>(pixelsWide),
                 static_cast<GLsizei>(pixelsHigh), 0, glFormat.format, glFormat.type, data);
    m_tContentSize = contentSize;
    m_uPixelsWide = pixelsWide;
    m_uPixelsHigh = pixelsHigh;
    m_ePixelFormat = pixelFormat;
    // The content may be smaller than the texture, and these limits mark the used part: content
    // 100 wide in a texture 128 wide gives 0.78125.
    m_fMaxS = contentSize.width / static_cast<float>(pixelsWide);
    m_fMaxT = contentSize.height / static_cast<float>(pixelsHigh);
    // Both flags describe the previous pixels and start over with each upload; a caller with
    // premultiplied data has to set its flag after this method returns.
    m_bHasPremultipliedAlpha = false;
    m_bHasMipmaps = false;
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
    return true;
}

bool CCTexture2D::initWithImage(CCImage* image) {
    if (!image || !image->getData() || image->getWidth() == 0 || image->getHeight() == 0) return false;
    unsigned width = image->getWidth();
    unsigned height = image->getHeight();
    bool hasAlpha = image->hasAlpha();
    CCTexture2DPixelFormat format = s_defaultAlphaPixelFormat;
    // An opaque image gains nothing from an alpha channel, so it is stored as RGB888, which also
    // lets its bytes go up without conversion.
    if (!hasAlpha && format == kCCTexture2DPixelFormat_RGBA8888) format = kCCTexture2DPixelFormat_RGB888;
    CCSize size(static_cast<float>(width), static_cast<float>(height));
    // True when the image's own bytes, four per pixel with alpha and three without, already have
    // the target layout.
    bool direct = (hasAlpha && format == kCCTexture2DPixelFormat_RGBA8888) ||
                  (!hasAlpha && format == kCCTexture2DPixelFormat_RGB888);
    bool ok;
    if (direct) {
        ok = initWithData(image->getData(), format, width, height, size);
    } else {
        // The width is widened to size_t before the multiplication so that the pixel count is not
        // computed in 32 bits on a 64-bit platform. The buffer may go at the end of this block
        // because glTexImage2D has copied the pixels by the time it returns.
        std::vector<unsigned char> converted =
            convertPixels(image->getData(), static_cast<size_t>(width) * height, hasAlpha ? 4 : 3, format);
        ok = initWithData(converted.data(), format, width, height, size);
    }
    // This has to follow initWithData, which resets the flag to false.
    if (ok) m_bHasPremultipliedAlpha = image->isPremultipliedAlpha();
    return ok;
}

bool CCTexture2D::initWithString(const char* text, const char* fontName, float fontSize) {
    return initWithString(text, fontName, fontSize, CCSize(0, 0), kCCTextAlignmentCenter, kCCVerticalTextAlignmentTop);
}

bool CCTexture2D::initWithString(const char* text, const char* fontName, float fontSize, const CCSize& dimensions,
                                 CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment) {
    ccFontDefinition definition;
    definition.m_fontName = fontName ? fontName : "";
    // The fraction of the size is cut off, not rounded: 12.9 becomes 12.
    definition.m_fontSize = static_cast<int>(fontSize);
    definition.m_dimensions = dimensions;
    definition.m_alignment = hAlignment;
    definition.m_vertAlignment = vAlignment;
    return initWithString(text, &definition);
}

bool CCTexture2D::initWithString(const char* text, ccFontDefinition* definition) {
    if (!text || !definition) return false;
    // Alignment codes of the text renderer: rows top, centre, bottom; columns left, centre, right.
    static const int kCodes[3][3] = {{0x11, 0x13, 0x12}, {0x31, 0x33, 0x32}, {0x21, 0x23, 0x22}};
    int vertical = static_cast<int>(definition->m_vertAlignment);
    int horizontal = static_cast<int>(definition->m_alignment);
    // The two alignments index the table above, so values outside 0 to 2 are refused before the
    // lookup. Vertical 0 with horizontal 1, for example, picks 0x13.
    if (vertical < 0 || vertical > 2 || horizontal < 0 || horizontal > 2) return false;
    CCImage::ETextAlign align = static_cast<CCImage::ETextAlign>(kCodes[vertical][horizontal]);
    const ccColor3B& fill = definition->m_fontFillColor;
    const ccFontStroke& stroke = definition->m_stroke;
    CCImage* image = new CCImage();
    // Colour channels go from 0 to 255 down to 0 to 1, as in 51 / 255 = 0.2.
    bool ok = image->initWithStringShadowStroke(
        text, static_cast<int>(definition->m_dimensions.width), static_cast<int>(definition->m_dimensions.height),
        align, definition->m_fontName.c_str(), definition->m_fontSize, fill.r / 255.0f, fill.g / 255.0f,
        fill.b / 255.0f, false, 0, 0, 0, 0, stroke.m_strokeEnabled, stroke.m_strokeColor.r / 255.0f,
        stroke.m_strokeColor.g / 255.0f, stroke.m_strokeColor.b / 255.0f, stroke.m_strokeSize);
    if (ok) ok = initWithImage(image);
    // The image is needed only until its pixels are uploaded, and this release runs on failure
    // too, so the reference from new is not leaked.
    image->release();
    return ok;
}

CCSize CCTexture2D::getContentSize() { return m_tContentSize; }

void CCTexture2D::drawAtPoint(const CCPoint& point) {
    // Texture size times coordinate limit gives back the content size: 128 * 0.78125 = 100.
    drawInRect(CCRect(point.x, point.y, m_uPixelsWide * m_fMaxS, m_uPixelsHigh * m_fMaxT));
}

void CCTexture2D::drawInRect(const CCRect& rect) {
    if (!m_uName || !m_pShaderProgram) return;
    // The corners run bottom left, bottom right, top left, top right, the order a triangle strip
    // needs. The bottom ones take m_fMaxT because the first uploaded row, the top of the picture,
    // lies at t = 0.
    GLfloat coordinates[] = {0.0f, m_fMaxT, m_fMaxS, m_fMaxT, 0.0f, 0.0f, m_fMaxS, 0.0f};
    GLfloat vertices[] = {rect.getMinX(), rect.getMinY(), rect.getMaxX(), rect.getMinY(),
                          rect.getMinX(), rect.getMaxY(), rect.getMaxX(), rect.getMaxY()};
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLBindTexture2D(m_uName);
    // The pointers refer to the local arrays, which GL reads when glDrawArrays runs, so the arrays
    // must stay in scope until then. Such pointers work only while no buffer is bound to
    // GL_ARRAY_BUFFER.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    CC_INCREMENT_GL_DRAWS(1);
}

void CCTexture2D::setTexParameters(ccTexParams* texParams) {
    if (!m_uName || !texParams) return;
    // glTexParameteri changes whichever texture is bound, so this one is bound first.
    ccGLBindTexture2D(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, texParams->minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texParams->magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, texParams->wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, texParams->wrapT);
}

void CCTexture2D::setAntiAliasTexParameters() {
    // A mipmap filter is chosen only when mipmaps exist; using one on a texture without them makes
    // it incomplete, and GL then samples it as black.
    ccTexParams params = {m_bHasMipmaps ? GLuint(GL_LINEAR_MIPMAP_NEAREST) : GLuint(GL_LINEAR), GL_LINEAR,
                          GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    setTexParameters(&params);
}

void CCTexture2D::setAliasTexParameters() {
    // The nearest variant follows the same mipmap choice and also resets both wrap modes to
    // clamping.
    ccTexParams params = {m_bHasMipmaps ? GLuint(GL_NEAREST_MIPMAP_NEAREST) : GLuint(GL_NEAREST), GL_NEAREST,
                          GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    setTexParameters(&params);
}

void CCTexture2D::generateMipmap() {
    if (!m_uName) return;
    ccGLBindTexture2D(m_uName);
    glGenerateMipmap(GL_TEXTURE_2D);
    // The flag alone changes here, not the filter: call setAntiAliasTexParameters or
    // setAliasTexParameters afterwards to have the smaller levels used.
    m_bHasMipmaps = true;
}

// The answer is in bits because the PVRTC formats take less than a byte per pixel: multiply by the
// pixel count before dividing by 8. Unknown formats give 0, so check before using the result as a
// divisor.
unsigned int CCTexture2D::bitsPerPixelForFormat(CCTexture2DPixelFormat format) {
    switch (format) {
        case kCCTexture2DPixelFormat_RGBA8888: return 32;
        case kCCTexture2DPixelFormat_RGB888: return 24;
        case kCCTexture2DPixelFormat_RGB565:
        case kCCTexture2DPixelFormat_RGBA4444:
        case kCCTexture2DPixelFormat_RGB5A1:
        case kCCTexture2DPixelFormat_AI88: return 16;
        case kCCTexture2DPixelFormat_A8:
        case kCCTexture2DPixelFormat_I8: return 8;
        case kCCTexture2DPixelFormat_PVRTC4: return 4;
        case kCCTexture2DPixelFormat_PVRTC2: return 2;
        default: return 0;
    }
}

unsigned int CCTexture2D::bitsPerPixelForFormat() { return bitsPerPixelForFormat(m_ePixelFormat); }

// Covers the same eight formats that glFormatFor accepts; PVRTC textures are reported as unknown.
const char* CCTexture2D::stringForFormat() {
    switch (m_ePixelFormat) {
        case kCCTexture2DPixelFormat_RGBA8888: return "RGBA8888";
        case kCCTexture2DPixelFormat_RGB888: return "RGB888";
        case kCCTexture2DPixelFormat_RGB565: return "RGB565";
        case kCCTexture2DPixelFormat_RGBA4444: return "RGBA4444";
        case kCCTexture2DPixelFormat_RGB5A1: return "RGB5A1";
        case kCCTexture2DPixelFormat_AI88: return "AI88";
        case kCCTexture2DPixelFormat_A8: return "A8";
        case kCCTexture2DPixelFormat_I8: return "I8";
        default: return "unknown";
    }
}

void CCTexture2D::setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format) {
    GLFormat unused;
    // A format that cannot be uploaded as plain pixels is ignored and the earlier default stays,
    // since initWithImage converts to this format.
    if (glFormatFor(format, &unused)) s_defaultAlphaPixelFormat = format;
}

CCTexture2DPixelFormat CCTexture2D::defaultAlphaPixelFormat() { return s_defaultAlphaPixelFormat; }

const char* CCTexture2D::description() {
    // The text outlives the call, but the next description() on the same thread, for whichever
    // texture, overwrites it; copy it to keep it.
    static thread_local std::string text;
    char buffer[128];
    snprintf(buffer, sizeof(buffer), "<CCTexture2D | Name = %u | Dimensions = %u x %u>", m_uName, m_uPixelsWide,
             m_uPixelsHigh);
    text = buffer;
    return text.c_str();
}

}  // namespace cocos2d
