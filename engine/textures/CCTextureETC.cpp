// The PKM header.
#include "CCTextureETC.h"

#include <cstdint>
#include <cstring>

#include "CCImage.h"

namespace cocos2d {

namespace {

const uint16_t kTypeETC1RGBNoMipmaps = 0;

// PKM numbers are big-endian: the bytes 0x01 0x02 give 258.
uint16_t read16(const unsigned char* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// Returns false so that a check can report and leave in one statement; error must not be null.
bool fail(std::string* error, const std::string& why) {
    *error = why;
    return false;
}

// What a PKM header tells: the padded size the blocks cover and the
// picture's real size.
struct Header {
    unsigned paddedWidth = 0;
    unsigned paddedHeight = 0;
    unsigned width = 0;
    unsigned height = 0;
};

// The length is checked first, as the fields are read up to byte 15. The header may already be
// filled in when a size check fails, so its values count only on true.
bool readHeader(const unsigned char* data, size_t length, Header* header, std::string* error) {
    if (data == nullptr || length < kCCPKMHeaderBytes) return fail(error, "shorter than a PKM header");
    if (std::memcmp(data, "PKM ", 4) != 0) return fail(error, "not a PKM file");
    if (std::memcmp(data + 4, "10", 2) != 0) return fail(error, "PKM version other than 1.0 (ETC1)");
    if (read16(data + 6) != kTypeETC1RGBNoMipmaps) return fail(error, "PKM data type other than ETC1");
    header->paddedWidth = read16(data + 8);
    header->paddedHeight = read16(data + 10);
    header->width = read16(data + 12);
    header->height = read16(data + 14);
    const Header& h = *header;
    // ETC1 codes blocks of 4 x 4 pixels, so the padded sides must be multiples of 4: a 50 x 30
    // picture is stored as 52 x 32.
    if (!ccImageSizeAcceptable(h.paddedWidth, h.paddedHeight) || h.paddedWidth % 4 != 0 || h.paddedHeight % 4 != 0) {
        return fail(error, "padded size " + std::to_string(h.paddedWidth) + " x " + std::to_string(h.paddedHeight) +
                               " out of range");
    }
    if (h.width == 0 || h.height == 0 || h.width > h.paddedWidth || h.height > h.paddedHeight) {
        return fail(error, "real size " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                               " outside the padded size");
    }
    return true;
}

}  // namespace

// The level gets the padded size and the content the real one, from which the texture derives its
// largest coordinates. On failure out may be partly written.
bool ccParsePKMData(const unsigned char* data, size_t length, CCTextureFileData* out, std::string* error) {
    Header header;
    if (!readHeader(data, length, &header, error)) return false;
    out->format = CCTextureFileFormat::ETC1;
    out->contentWidth = header.width;
    out->contentHeight = header.height;
    out->premultiplied = false;
    if (!ccTextureFileTakeLevels(data, length, kCCPKMHeaderBytes, header.paddedWidth, header.paddedHeight, 1, out)) {
        return fail(error, "blocks longer than the data");
    }
    return true;
}

// Needs only the start of the file, since the length follows from the header: at 8 bytes per
// block, 52 x 32 has 13 x 8 blocks, or 832 bytes after the header.
bool ccPKMFileExtent(const unsigned char* head, size_t headLength, CCContentExtent* extent, std::string* error) {
    Header header;
    if (!readHeader(head, headLength, &header, error)) return false;
    extent->length = kCCPKMHeaderBytes +
                     ccTextureFileLevelBytes(CCTextureFileFormat::ETC1, header.paddedWidth, header.paddedHeight);
    extent->read = extent->length;
    return true;
}

}  // namespace cocos2d
