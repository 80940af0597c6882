// PVR headers. Version 2: header length (52), height, width, the number of
// mipmaps after the first level, flags (pixel type in the low byte), data
// length, bits per pixel, four channel masks, "PVR!", surface count; the
// levels follow the header. Version 3: "PVR" 3, flags (2: premultiplied),
// a 64-bit pixel format, colour space, channel type, height, width, depth,
// surfaces, faces, the number of levels, metadata length; the levels follow
// the metadata. An uncompressed version 3 format names its channels in its
// low four bytes and their bit counts in the high four; a compressed one
// is a small number with the high four bytes zero.
#include "CCTexturePVR.h"

#include <cstdint>
#include <cstring>

#include "CCImage.h"

namespace cocos2d {

namespace {

const size_t kHeaderBytes = 52;
const uint32_t kVersion3Magic = 0x03525650u;  // "PVR" 3
// The deepest mipmap chain of the largest picture taken, with room to spare.
const unsigned kMaxLevels = 32;

uint32_t read32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint64_t read64(const unsigned char* p) { return static_cast<uint64_t>(read32(p + 4)) << 32 | read32(p); }

bool fail(std::string* error, const std::string& why) {
    *error = why;
    return false;
}

bool sizeAcceptable(uint32_t width, uint32_t height, std::string* error) {
    if (!ccImageSizeAcceptable(width, height)) {
        *error = "size " + std::to_string(width) + " x " + std::to_string(height) + " out of range";
        return false;
    }
    return true;
}

bool version2Format(uint32_t pixelType, CCTextureFileFormat* format) {
    switch (pixelType) {
        case 0x10: *format = CCTextureFileFormat::RGBA4444; return true;
        case 0x11: *format = CCTextureFileFormat::RGBA5551; return true;
        case 0x12: *format = CCTextureFileFormat::RGBA8888; return true;
        case 0x13: *format = CCTextureFileFormat::RGB565; return true;
        case 0x15: *format = CCTextureFileFormat::RGB888; return true;
        case 0x16: *format = CCTextureFileFormat::I8; return true;
        case 0x17: *format = CCTextureFileFormat::AI88; return true;
        case 0x18: *format = CCTextureFileFormat::PVRTC2_RGBA; return true;
        case 0x19: *format = CCTextureFileFormat::PVRTC4_RGBA; return true;
        case 0x1A: *format = CCTextureFileFormat::BGRA8888; return true;
        case 0x1B: *format = CCTextureFileFormat::A8; return true;
        default: return false;
    }
}

// Channel names in the low bytes, bit counts in the high ones, first
// channel first.
constexpr uint64_t channels(const char (&names)[5], uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    return static_cast<uint64_t>(static_cast<uint8_t>(names[0])) | static_cast<uint64_t>(static_cast<uint8_t>(names[1])) << 8 |
           static_cast<uint64_t>(static_cast<uint8_t>(names[2])) << 16 |
           static_cast<uint64_t>(static_cast<uint8_t>(names[3])) << 24 | static_cast<uint64_t>(b0) << 32 |
           static_cast<uint64_t>(b1) << 40 | static_cast<uint64_t>(b2) << 48 | static_cast<uint64_t>(b3) << 56;
}

bool version3Format(uint64_t pixelFormat, CCTextureFileFormat* format) {
    struct Entry {
        uint64_t code;
        CCTextureFileFormat format;
    };
    static const Entry kEntries[] = {
        {0, CCTextureFileFormat::PVRTC2_RGB},
        {1, CCTextureFileFormat::PVRTC2_RGBA},
        {2, CCTextureFileFormat::PVRTC4_RGB},
        {3, CCTextureFileFormat::PVRTC4_RGBA},
        {channels("rgba", 8, 8, 8, 8), CCTextureFileFormat::RGBA8888},
        {channels("bgra", 8, 8, 8, 8), CCTextureFileFormat::BGRA8888},
        {channels("rgba", 4, 4, 4, 4), CCTextureFileFormat::RGBA4444},
        {channels("rgba", 5, 5, 5, 1), CCTextureFileFormat::RGBA5551},
        {channels("rgb\0", 5, 6, 5, 0), CCTextureFileFormat::RGB565},
        {channels("rgb\0", 8, 8, 8, 0), CCTextureFileFormat::RGB888},
        {channels("a\0\0\0", 8, 0, 0, 0), CCTextureFileFormat::A8},
        {channels("l\0\0\0", 8, 0, 0, 0), CCTextureFileFormat::I8},
        {channels("i\0\0\0", 8, 0, 0, 0), CCTextureFileFormat::I8},
        {channels("la\0\0", 8, 8, 0, 0), CCTextureFileFormat::AI88},
    };
    for (const Entry& entry : kEntries) {
        if (entry.code == pixelFormat) {
            *format = entry.format;
            return true;
        }
    }
    return false;
}

bool parseVersion2(const unsigned char* data, size_t length, CCTextureFileData* out, std::string* error) {
    const uint32_t headerLength = read32(data);
    const uint32_t height = read32(data + 4);
    const uint32_t width = read32(data + 8);
    const uint32_t mipmaps = read32(data + 12);
    const uint32_t flags = read32(data + 16);
    const uint32_t dataLength = read32(data + 20);
    if (headerLength < kHeaderBytes || headerLength > length) return fail(error, "header length beyond the file");
    if (dataLength > length - headerLength) return fail(error, "data length beyond the file");
    if (!version2Format(flags & 0xFF, &out->format)) {
        return fail(error, "pixel type " + std::to_string(flags & 0xFF) + " not supported");
    }
    if (!sizeAcceptable(width, height, error)) return false;
    if (mipmaps >= kMaxLevels) return fail(error, "too many mipmaps");
    out->contentWidth = width;
    out->contentHeight = height;
    out->premultiplied = false;
    if (!ccTextureFileTakeLevels(data, headerLength + static_cast<size_t>(dataLength), headerLength, width, height,
                                 mipmaps + 1, out)) {
        return fail(error, "levels longer than the data");
    }
    return true;
}

bool parseVersion3(const unsigned char* data, size_t length, CCTextureFileData* out, std::string* error) {
    const uint32_t flags = read32(data + 4);
    const uint64_t pixelFormat = read64(data + 8);
    const uint32_t height = read32(data + 24);
    const uint32_t width = read32(data + 28);
    const uint32_t depth = read32(data + 32);
    const uint32_t surfaces = read32(data + 36);
    const uint32_t faces = read32(data + 40);
    const uint32_t levels = read32(data + 44);
    const uint32_t metadataLength = read32(data + 48);
    if (metadataLength > length - kHeaderBytes) return fail(error, "metadata length beyond the file");
    if (!version3Format(pixelFormat, &out->format)) return fail(error, "pixel format not supported");
    if (depth != 1 || surfaces != 1 || faces != 1) return fail(error, "not a plain 2D texture");
    if (!sizeAcceptable(width, height, error)) return false;
    if (levels == 0 || levels > kMaxLevels) return fail(error, "level count out of range");
    out->contentWidth = width;
    out->contentHeight = height;
    out->premultiplied = (flags & 2) != 0;
    if (!ccTextureFileTakeLevels(data, length, kHeaderBytes + metadataLength, width, height, levels, out)) {
        return fail(error, "levels longer than the data");
    }
    return true;
}

}  // namespace

bool ccParsePVRData(const unsigned char* data, size_t length, CCTextureFileData* out, std::string* error) {
    if (data == nullptr || length < kHeaderBytes) return fail(error, "shorter than a PVR header");
    if (read32(data) == kVersion3Magic) return parseVersion3(data, length, out, error);
    if (std::memcmp(data + 44, "PVR!", 4) == 0) {
        return parseVersion2(data, length, out, error);
    }
    return fail(error, "not a PVR file");
}

}  // namespace cocos2d
