// Inflating the ccz and gzip wrappers of texture files with zlib.
#include "ZipUtils.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

namespace cocos2d {

namespace {

const size_t kCCZHeaderBytes = 16;
const uint16_t kCCZCompressionZlib = 0;
const uint16_t kCCZNewestVersion = 2;

uint32_t bigEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

uint16_t bigEndian16(const unsigned char* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// Inflates one stream (windowBits as zlib takes them: 15 for zlib, 31 for
// gzip) into `out`, never past `limit` bytes. Gzip members after the first
// are ignored.
bool inflateStream(const unsigned char* data, size_t length, int windowBits, size_t limit,
                   std::vector<unsigned char>* out, std::string* error) {
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        *error = "cannot start zlib";
        return false;
    }
    out->clear();
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(std::min<size_t>(length, UINT32_MAX));
    // One byte beyond the limit is room enough to tell a stream that ends
    // exactly there from one that goes on.
    const size_t capacity = limit + 1;
    const size_t kChunk = 64 * 1024;
    int status = Z_OK;
    while (status == Z_OK && out->size() < capacity) {
        const size_t used = out->size();
        const size_t room = std::min(kChunk, capacity - used);
        out->resize(used + room);
        stream.next_out = out->data() + used;
        stream.avail_out = static_cast<uInt>(room);
        status = inflate(&stream, Z_NO_FLUSH);
        out->resize(used + room - stream.avail_out);
    }
    inflateEnd(&stream);
    if (out->size() > limit) {
        *error = "inflates beyond " + std::to_string(limit) + " bytes";
        return false;
    }
    if (status != Z_STREAM_END) {
        *error = "damaged or truncated compressed data";
        return false;
    }
    return true;
}

}  // namespace

bool ccInflateCCZBuffer(const unsigned char* data, size_t length, std::vector<unsigned char>* out,
                        std::string* error) {
    if (length < kCCZHeaderBytes || bigEndian32(data) != 0x43435A21u /* "CCZ!" */) {
        *error = "not a ccz file";
        return false;
    }
    if (bigEndian16(data + 4) != kCCZCompressionZlib) {
        *error = "ccz compression type other than zlib";
        return false;
    }
    if (bigEndian16(data + 6) > kCCZNewestVersion) {
        *error = "ccz version newer than 2";
        return false;
    }
    const uint32_t inflatedLength = bigEndian32(data + 12);
    if (inflatedLength == 0 || inflatedLength > kCCMaxInflatedTextureBytes) {
        *error = "ccz length " + std::to_string(inflatedLength) + " out of range";
        return false;
    }
    if (!inflateStream(data + kCCZHeaderBytes, length - kCCZHeaderBytes, 15, inflatedLength, out, error)) {
        return false;
    }
    if (out->size() != inflatedLength) {
        *error = "ccz data shorter than its header says";
        return false;
    }
    return true;
}

bool ccInflateGZipBuffer(const unsigned char* data, size_t length, std::vector<unsigned char>* out,
                         std::string* error) {
    return inflateStream(data, length, 15 + 16, kCCMaxInflatedTextureBytes, out, error);
}

bool ccUnwrapCompressedTexture(std::vector<unsigned char>* bytes, std::string* error) {
    std::vector<unsigned char> inflated;
    const unsigned char* data = bytes->data();
    const size_t length = bytes->size();
    if (length >= 4 && bigEndian32(data) == 0x43435A21u) {
        if (!ccInflateCCZBuffer(data, length, &inflated, error)) return false;
    } else if (length >= 2 && data[0] == 0x1F && data[1] == 0x8B) {
        if (!ccInflateGZipBuffer(data, length, &inflated, error)) return false;
    } else {
        return true;
    }
    bytes->swap(inflated);
    return true;
}

}  // namespace cocos2d
