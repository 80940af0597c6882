// CCImage core: file reading through CCFileUtils (with effect descriptions),
// format recognition by content, raw pixels and the decoder hook. Each
// decoder and the text path live in their own files.
#include "CCImage.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "CCCommon.h"
#include "CCFileUtils.h"
#include "CCImageEffect.h"

namespace cocos2d {

namespace {

// Turns encoded bytes into a pixel buffer that the image owns, and writes such a buffer back to
// disk. Both file entry points meet in loadFile, which reads the bytes, passes them to
// initWithImageData and then applies an effect if the path described one. initWithImageData
// empties the image first and goes to the decoder asked for, or to recogniseAndDecode, whose last
// resort is the hook held here. That hook is shared by all images and is atomic, so it can be
// replaced while another thread loads.
std::atomic<ImageDecoderHook> s_decoderHook{nullptr};

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool startsWith(const unsigned char* data, size_t length, const char* text, size_t textLength) {
    return length >= textLength && memcmp(data, text, textLength) == 0;
}

}  // namespace

// Both limits count: 16384 x 16384 passes the side test but has 268,435,456 pixels, over the
// 67,108,864 allowed, while 8192 x 8192 just fits. Testing the sides first keeps the product
// within 32 bits.
bool ccImageSizeAcceptable(unsigned long width, unsigned long height) {
    return width > 0 && height > 0 && width <= static_cast<unsigned long>(kCCImageMaxSide) &&
           height <= static_cast<unsigned long>(kCCImageMaxSide) &&
           width * height <= static_cast<unsigned long>(kCCImageMaxPixels);
}

void setImageDecoderHook(ImageDecoderHook hook) { s_decoderHook.store(hook); }

ImageDecoderHook getImageDecoderHook() { return s_decoderHook.load(); }

CCImage::CCImage()
    : m_nWidth(0), m_nHeight(0), m_nBitsPerComponent(0), m_pData(nullptr), m_bHasAlpha(false), m_bPreMulti(false) {}

// Pixels are released with delete[], so whatever fills m_pData, the hook included, must allocate
// with new[].
CCImage::~CCImage() { delete[] m_pData; }

void CCImage::resetPixels() {
    delete[] m_pData;
    m_pData = nullptr;
    m_nWidth = m_nHeight = 0;
    m_nBitsPerComponent = 0;
    m_bHasAlpha = m_bPreMulti = false;
}

bool CCImage::initWithImageFile(const char* path, EImageFormat imageType) {
    // Only a null path is refused here; a file that cannot be read fails in loadFile.
    if (!path) return false;
    std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(path);
    return loadFile(fullPath.c_str(), imageType);
}

bool CCImage::initWithImageFileThreadSafe(const char* fullPath, EImageFormat imageType) {
    if (!fullPath) return false;
    return loadFile(fullPath, imageType);
}

bool CCImage::loadFile(const char* fullPath, EImageFormat imageType) {
    std::string filePath(fullPath);
    std::vector<std::string> effect;
    // Must come before the read: for an effect description, filePath has to name the base file by
    // then.
    bool hasEffect = parseImageEffect(filePath, effect);
    unsigned long size = 0;
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(filePath.c_str(), "rb", &size);
    bool ok = false;
    // initWithImageData takes the length as an int, so a larger size would turn negative in the
    // cast.
    if (data && size > 0 && size <= 0x7fffffffUL) {
        ok = initWithImageData(data, static_cast<int>(size), imageType);
    }
    // Freed on success and failure alike, so no decoder may keep a pointer into the file's bytes.
    delete[] data;
    if (!ok) {
        CCLog("cannot load image %s", filePath.c_str());
        return false;
    }
    // Effects work on 8-bit components; the GIF decoder reports 32 and so
    // never gets one.
    if (hasEffect && m_nBitsPerComponent == 8) {
        applyImageEffect(m_pData, m_nWidth, m_nHeight, m_bHasAlpha, m_bPreMulti, effect);
    }
    return true;
}

bool CCImage::initWithImageData(void* data, int dataLen, EImageFormat format, int width, int height,
                                int bitsPerComponent) {
    if (!data || dataLen <= 0) return false;
    // Old pixels go before decoding starts, so a failed load does not leave the previous picture.
    // For the same reason data must not point into this image's own buffer.
    resetPixels();
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    size_t length = static_cast<size_t>(dataLen);
    switch (format) {
        case kFmtPng: return initWithPngData(bytes, length);
        case kFmtJpg: return initWithJpgData(bytes, length);
        case kFmtTiff: return initWithTiffData(bytes, length);
        case kFmtWebp: return initWithWebpData(bytes, length);
        case kFmtRawData: return initWithRawData(bytes, length, width, height, bitsPerComponent);
        default: return recogniseAndDecode(bytes, length);
    }
}

// The first test that matches decides: its decoder's answer is the result,
// and no later format is tried when it fails.
bool CCImage::recogniseAndDecode(const unsigned char* data, size_t length) {
    // The length tests come first in each condition, so the comparisons stay inside the data.
    if (length > 8 && memcmp(data, kPngSignature, 8) == 0) return initWithPngData(data, length);
    if (length > 2 && (startsWith(data, length, "II", 2) || startsWith(data, length, "MM", 2))) {
        return initWithTiffData(data, length);
    }
    // FF D8 is the start-of-image marker that opens a JPEG.
    if (length > 2 && data[0] == 0xFF && data[1] == 0xD8) return initWithJpgData(data, length);
    if (length > 4 && startsWith(data, length, "QVPC", 4)) return _initWithDualJpgData(data, length);
    // Bytes 4 to 7 of a RIFF file hold its size and are skipped; the form name follows at offset
    // 8.
    if (length > 12 && startsWith(data, length, "RIFF", 4) && memcmp(data + 8, "WEBP", 4) == 0) {
        return initWithWebpData(data, length);
    }
    return initWithDecoderHook(data, length);
}

bool CCImage::initWithRawData(const unsigned char* data, size_t length, int width, int height,
                              int bitsPerComponent) {
    if (width <= 0 || height <= 0 || width > kCCImageMaxSide || height > kCCImageMaxSide || bitsPerComponent != 8) {
        return false;
    }
    // With sides of at most 16384 this is at most 1,073,741,824, which cannot wrap a size_t, and
    // the sides fit unsigned short below. Input beyond this many bytes is ignored.
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (length < bytes) return false;  // never read past the caller's buffer
    m_pData = new (std::nothrow) unsigned char[bytes];
    if (!m_pData) return false;
    memcpy(m_pData, data, bytes);
    m_nWidth = static_cast<unsigned short>(width);
    m_nHeight = static_cast<unsigned short>(height);
    m_nBitsPerComponent = bitsPerComponent;
    m_bHasAlpha = true;
    m_bPreMulti = false;
    return true;
}

bool CCImage::initWithDecoderHook(const unsigned char* data, size_t length) {
    // Read once into a local, so a change from another thread cannot slip between the null test
    // and the call.
    ImageDecoderHook hook = getImageDecoderHook();
    if (!hook || length > 0xffffffffUL) return false;
    // The hook writes straight into the members. Pixels left by a failed call stay in m_pData
    // until the next reset or the destructor.
    bool ok = hook(data, static_cast<uint32_t>(length), &m_nWidth, &m_nHeight, &m_nBitsPerComponent, &m_pData,
                   &m_bHasAlpha, &m_bPreMulti) != 0;
    // A hook that claims success without pixels would crash the texture
    // upload later; take it as a failure here.
    return ok && m_pData && m_nWidth > 0 && m_nHeight > 0;
}

}  // namespace cocos2d

namespace cocos2d {

bool writePngFile(const char* path, const unsigned char* pixels, int width, int height, bool hasAlpha,
                  bool premultiplied, bool toRGB);
bool writeJpegFile(const char* path, const unsigned char* pixels, int width, int height, bool hasAlpha);

bool CCImage::saveToFile(const char* filePath, bool isToRGB) {
    // Pictures that report another depth, such as 32 from a decoder hook, are refused.
    if (!filePath || !m_pData || m_nWidth == 0 || m_nHeight == 0 || m_nBitsPerComponent != 8) return false;
    std::string lower(filePath);
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes of
    // a UTF-8 path can be. Only this copy is lowered; the file is written under the name given.
    for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    auto endsWith = [&lower](const char* suffix) {
        size_t n = strlen(suffix);
        // The size test guards the subtraction, which would wrap for a name shorter than the
        // suffix.
        return lower.size() >= n && lower.compare(lower.size() - n, n, suffix) == 0;
    };
    if (endsWith(".jpg") || endsWith(".jpeg")) return writeJpegFile(filePath, m_pData, m_nWidth, m_nHeight, m_bHasAlpha);
    if (endsWith(".png")) return writePngFile(filePath, m_pData, m_nWidth, m_nHeight, m_bHasAlpha, m_bPreMulti, isToRGB);
    CCLog("cannot save image %s: only .png and .jpg are written", filePath);
    return false;
}

}  // namespace cocos2d
