// The PKM header.
#include "CCTextureETC.h"

#include <cstdint>
#include <cstring>

#include "CCImage.h"

namespace cocos2d {

namespace {

const size_t kHeaderBytes = 16;
const uint16_t kTypeETC1RGBNoMipmaps = 0;

uint16_t read16(const unsigned char* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

bool fail(std::string* error, const std::string& why) {
    *error = why;
    return false;
}

}  // namespace

bool ccParsePKMData(const unsigned char* data, size_t length, CCTextureFileData* out, std::string* error) {
    if (data == nullptr || length < kHeaderBytes) return fail(error, "shorter than a PKM header");
    if (std::memcmp(data, "PKM ", 4) != 0) return fail(error, "not a PKM file");
    if (std::memcmp(data + 4, "10", 2) != 0) return fail(error, "PKM version other than 1.0 (ETC1)");
    if (read16(data + 6) != kTypeETC1RGBNoMipmaps) return fail(error, "PKM data type other than ETC1");
    const unsigned paddedWidth = read16(data + 8);
    const unsigned paddedHeight = read16(data + 10);
    const unsigned width = read16(data + 12);
    const unsigned height = read16(data + 14);
    if (!ccImageSizeAcceptable(paddedWidth, paddedHeight) || paddedWidth % 4 != 0 || paddedHeight % 4 != 0) {
        return fail(error, "padded size " + std::to_string(paddedWidth) + " x " + std::to_string(paddedHeight) +
                               " out of range");
    }
    if (width == 0 || height == 0 || width > paddedWidth || height > paddedHeight) {
        return fail(error, "real size " + std::to_string(width) + " x " + std::to_string(height) +
                               " outside the padded size");
    }
    out->format = CCTextureFileFormat::ETC1;
    out->contentWidth = width;
    out->contentHeight = height;
    out->premultiplied = false;
    if (!ccTextureFileTakeLevels(data, length, kHeaderBytes, paddedWidth, paddedHeight, 1, out)) {
        return fail(error, "blocks longer than the data");
    }
    return true;
}

}  // namespace cocos2d
