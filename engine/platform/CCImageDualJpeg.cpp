// The two-JPEG picture: JPEG compression with an alpha channel, as a colour
// JPEG followed by a grey JPEG whose green component is the alpha.
//
//   "QVPC" | Lc (u32 LE) | colour JPEG (Lc bytes) | La (u32 LE) | alpha JPEG (La bytes)
//
// Bytes after the alpha JPEG are ignored. Lengths are checked in 64 bits so
// that a huge Lc or La cannot wrap past the end of the data.
#include <cstdint>
#include <cstring>
#include <new>

#include "CCCommon.h"
#include "CCImage.h"

namespace cocos2d {

namespace {

uint32_t readLittleEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// A decoded JPEG held only for the length of this decoder.
struct TemporaryImage {
    CCImage* image = new CCImage();
    ~TemporaryImage() { image->release(); }
};

bool refuseAlpha(uint64_t alphaLength, uint64_t total) {
    CCLog("two-JPEG picture: alpha length %llu does not fit in %llu bytes",
          static_cast<unsigned long long>(alphaLength), static_cast<unsigned long long>(total));
    return false;
}

}  // namespace

bool CCImage::_initWithDualJpgData(const unsigned char* data, size_t length) {
    const uint64_t total = length;
    if (total < 8 || total > 0x7fffffffULL) return false;
    const uint64_t colourLength = readLittleEndian32(data + 4);
    if (colourLength == 0 || colourLength + 8 > total) {
        CCLog("two-JPEG picture: colour length %llu does not fit in %llu bytes",
              static_cast<unsigned long long>(colourLength), static_cast<unsigned long long>(total));
        return false;
    }
    TemporaryImage colour;
    // colourLength fits in an int: it is below total, which initWithImageData
    // took as an int.
    if (!colour.image->initWithImageData(const_cast<unsigned char*>(data + 8), static_cast<int>(colourLength),
                                         kFmtJpg) ||
        colour.image->getWidth() == 0 || colour.image->getHeight() == 0) {
        return false;
    }
    const size_t width = colour.image->getWidth();
    const size_t height = colour.image->getHeight();
    const size_t pixelCount = width * height;

    unsigned char* pixels = new (std::nothrow) unsigned char[pixelCount * 4];
    if (!pixels) return false;
    resetPixels();
    m_pData = pixels;
    m_nBitsPerComponent = 8;
    m_nWidth = static_cast<unsigned short>(width);
    m_nHeight = static_cast<unsigned short>(height);
    m_bHasAlpha = true;
    m_bPreMulti = true;

    const unsigned char* colourPixels = colour.image->getData();
    const size_t colourStep = colour.image->hasAlpha() ? 4 : 3;
    for (size_t i = 0; i < pixelCount; ++i) {
        memcpy(pixels + i * 4, colourPixels + i * colourStep, 3);
        pixels[i * 4 + 3] = 255;
    }

    // The pixel buffer belongs to the image from here on: a later failure
    // leaves it there, freed with the image.
    if (colourLength + 12 > total) return refuseAlpha(0, total);
    const uint64_t alphaLength = readLittleEndian32(data + 8 + colourLength);
    if (alphaLength == 0 || alphaLength + colourLength + 12 > total) return refuseAlpha(alphaLength, total);
    TemporaryImage alpha;
    if (!alpha.image->initWithImageData(const_cast<unsigned char*>(data + 12 + colourLength),
                                        static_cast<int>(alphaLength), kFmtJpg)) {
        return false;
    }
    if (alpha.image->getWidth() != width || alpha.image->getHeight() != height) {
        CCLog("two-JPEG picture: alpha is %ux%u, colour %zux%zu", alpha.image->getWidth(), alpha.image->getHeight(),
              width, height);
        return false;
    }
    const unsigned char* alphaPixels = alpha.image->getData();
    const size_t alphaStep = alpha.image->hasAlpha() ? 4 : 3;
    for (size_t i = 0; i < pixelCount; ++i) {
        unsigned char* p = pixels + i * 4;
        const unsigned a = alphaPixels[i * alphaStep + 1];  // green: a grey picture's level
        p[0] = static_cast<unsigned char>(p[0] * a / 255);
        p[1] = static_cast<unsigned char>(p[1] * a / 255);
        p[2] = static_cast<unsigned char>(p[2] * a / 255);
        p[3] = static_cast<unsigned char>(a);
    }
    return true;
}

}  // namespace cocos2d
