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

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "CCImage.h"

namespace cocos2d {

namespace {

const size_t kHeaderBytes = kCCPVRHeaderBytes;
const uint32_t kVersion3Magic = 0x03525650u;  // "PVR" 3
// The deepest mipmap chain of the largest picture taken, with room to spare.
const unsigned kMaxLevels = 32;
// Version 3 metadata (orientation, border, cube map order and the like)
// takes some bytes in real files, as a version 2 header longer than its 52
// bytes would; a longer one only makes a reader hold it.
const uint32_t kMaxMetadataBytes = 1024 * 1024;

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

// What a header alone tells: the picture, its levels and where they begin.
struct Header {
    CCTextureFileFormat format = CCTextureFileFormat::RGBA8888;
    uint32_t width = 0;
    uint32_t height = 0;
    unsigned levelCount = 0;
    bool premultiplied = false;
    bool version3 = false;
    unsigned long long levelsOffset = 0;  // the header's length, with version 3's metadata
    // Version 2: the length it states for what follows its header (the
    // levels, and whatever surfaces or faces come after them).
    uint32_t dataLength = 0;
};

bool readVersion2(const unsigned char* data, Header* header, std::string* error) {
    const uint32_t headerLength = read32(data);
    const uint32_t mipmaps = read32(data + 12);
    const uint32_t flags = read32(data + 16);
    if (headerLength < kHeaderBytes) return fail(error, "header length beyond the file");
    if (headerLength > kMaxMetadataBytes) {
        return fail(error, "header length " + std::to_string(headerLength) + " beyond the largest " +
                               std::to_string(kMaxMetadataBytes));
    }
    if (!version2Format(flags & 0xFF, &header->format)) {
        return fail(error, "pixel type " + std::to_string(flags & 0xFF) + " not supported");
    }
    header->height = read32(data + 4);
    header->width = read32(data + 8);
    if (!sizeAcceptable(header->width, header->height, error)) return false;
    if (mipmaps >= kMaxLevels) return fail(error, "too many mipmaps");
    header->levelCount = mipmaps + 1;
    header->levelsOffset = headerLength;
    header->dataLength = read32(data + 20);
    return true;
}

bool readVersion3(const unsigned char* data, Header* header, std::string* error) {
    const uint32_t flags = read32(data + 4);
    const uint32_t depth = read32(data + 32);
    const uint32_t surfaces = read32(data + 36);
    const uint32_t faces = read32(data + 40);
    const uint32_t levels = read32(data + 44);
    const uint32_t metadataLength = read32(data + 48);
    if (!version3Format(read64(data + 8), &header->format)) return fail(error, "pixel format not supported");
    if (depth != 1 || surfaces != 1 || faces != 1) return fail(error, "not a plain 2D texture");
    header->height = read32(data + 24);
    header->width = read32(data + 28);
    if (!sizeAcceptable(header->width, header->height, error)) return false;
    if (levels == 0 || levels > kMaxLevels) return fail(error, "level count out of range");
    header->levelCount = levels;
    header->premultiplied = (flags & 2) != 0;
    header->version3 = true;
    if (metadataLength > kMaxMetadataBytes) {
        return fail(error, "metadata length " + std::to_string(metadataLength) + " beyond the largest " +
                               std::to_string(kMaxMetadataBytes));
    }
    header->levelsOffset = kHeaderBytes + metadataLength;
    return true;
}

bool readHeader(const unsigned char* data, size_t length, Header* header, std::string* error) {
    if (data == nullptr || length < kHeaderBytes) return fail(error, "shorter than a PVR header");
    if (read32(data) == kVersion3Magic) return readVersion3(data, header, error);
    if (std::memcmp(data + 44, "PVR!", 4) == 0) return readVersion2(data, header, error);
    return fail(error, "not a PVR file");
}

// Where the bytes the levels may take end: version 2 states its data
// length; version 3 takes the rest of the file after its metadata.
bool levelsEnd(size_t length, const Header& header, size_t* end, std::string* error) {
    if (header.version3) {
        if (header.levelsOffset > length) return fail(error, "metadata length beyond the file");
        *end = length;
        return true;
    }
    if (header.levelsOffset > length) return fail(error, "header length beyond the file");
    if (header.dataLength > length - header.levelsOffset) return fail(error, "data length beyond the file");
    *end = static_cast<size_t>(header.levelsOffset) + header.dataLength;
    return true;
}

}  // namespace

bool ccParsePVRData(const unsigned char* data, size_t held, size_t length, CCTextureFileData* out,
                    std::string* error) {
    Header header;
    if (!readHeader(data, held, &header, error)) return false;
    size_t end = 0;
    if (!levelsEnd(length, header, &end, error)) return false;
    out->format = header.format;
    out->contentWidth = header.width;
    out->contentHeight = header.height;
    out->premultiplied = header.premultiplied;
    // Bytes not held lie after the levels (ccPVRFileExtent), so the levels
    // are all in what is held whenever they fit before the end.
    if (!ccTextureFileTakeLevels(data, std::min(end, held), static_cast<size_t>(header.levelsOffset), header.width,
                                 header.height, header.levelCount, out)) {
        return fail(error, "levels longer than the data");
    }
    return true;
}

bool ccPVRFileExtent(const unsigned char* head, size_t headLength, CCContentExtent* extent, std::string* error) {
    Header header;
    if (!readHeader(head, headLength, &header, error)) return false;
    // What the parser takes of the file: version 2 as far as its data length
    // goes, version 3 to the end of its last level; it reads the header (with
    // version 3's metadata) and the levels. Version 2 data after the levels
    // (other surfaces or faces, padding) needs only to be there. No overflow:
    // both parts are below 2^33 (the size check holds every level, at 4
    // bytes a pixel, far below 2^32).
    const unsigned long long levels =
        ccTextureFileLevelsBytes(header.format, header.width, header.height, header.levelCount);
    const unsigned long long data = header.version3 ? levels : header.dataLength;
    extent->length = header.levelsOffset + data;
    extent->read = header.levelsOffset + std::min(levels, data);
    return true;
}

}  // namespace cocos2d
