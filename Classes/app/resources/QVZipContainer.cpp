// QVZipContainer; see QVZipContainer.h.
#include "QVZipContainer.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Packs bytes into the container and unpacks them again, each in one zlib call on a buffer sized
// beforehand. Packing sizes it by zlib's worst case, unpacking by the length field, which is
// checked before and after inflating. Callers run isQVZip before unpacking.
const char kMagic[] = "QVZIP-----";
const size_t kMagicSize = 10;
const size_t kHeaderSize = 14;
// Deflate never expands data by more than this factor, so a declared length
// above it cannot be honest and is refused before anything is allocated.
const uint64_t kMaxInflateRatio = 1032;

}  // namespace

size_t packQVZip(const unsigned char* data, size_t length, unsigned char** output) {
    *output = nullptr;
    if ((!data && length) || length > UINT32_MAX) return 0;
    uLongf compressedLength = compressBound(length);
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(compressedLength + kHeaderSize));
    if (!buffer) return 0;
    // Empty input may come with a null pointer; the buffer stands in so zlib gets a valid address.
    if (compress(buffer + kHeaderSize, &compressedLength, data ? data : buffer, length) != Z_OK) {
        std::free(buffer);
        return 0;
    }
    std::memcpy(buffer, kMagic, kMagicSize);
    // Lowest byte first: a length of 300 is stored as 44, 1, 0, 0.
    for (int i = 0; i < 4; ++i) buffer[kMagicSize + i] = static_cast<unsigned char>(length >> (8 * i));
    *output = buffer;
    return kHeaderSize + compressedLength;
}

size_t unpackQVZip(const unsigned char* container, size_t length, unsigned char** output) {
    *output = nullptr;
    if (!container || length <= kHeaderSize) return 0;
    uint32_t declared = 0;
    for (int i = 0; i < 4; ++i) declared |= uint32_t(container[kMagicSize + i]) << (8 * i);
    const uint64_t streamLength = length - kHeaderSize;
    // A 20-byte container has 6 stream bytes, so at most 6192 may be declared. Zero is refused as
    // well.
    if (declared == 0 || declared > streamLength * kMaxInflateRatio) return 0;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(declared));
    if (!buffer) return 0;
    uLongf inflated = declared;
    if (uncompress(buffer, &inflated, container + kHeaderSize, streamLength) != Z_OK || inflated != declared) {
        std::free(buffer);
        return 0;
    }
    *output = buffer;
    return inflated;
}

bool isQVZip(const unsigned char* data, size_t length) {
    return data && length >= kMagicSize && std::memcmp(data, kMagic, kMagicSize) == 0;
}
