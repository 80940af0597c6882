// Decompression step of the resource file chain; see ResourceDecompression.h.
#include "ResourceDecompression.h"

#include <zlib.h>

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kCczHeaderSize = 16;
constexpr unsigned kCczZlib = 0;
constexpr unsigned kCczHighestVersion = 2;
// Deflate cannot expand data by more than about 1032 to 1; a declared length
// beyond that cannot be honest and is refused before anything is allocated.
constexpr uint64_t kMostInflatedPerByte = 1032;
constexpr uint64_t kStreamAllowance = 1024;

uint32_t readBigEndian32(const unsigned char* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

unsigned readBigEndian16(const unsigned char* p) { return (static_cast<unsigned>(p[0]) << 8) | p[1]; }

// Inflates the whole zlib stream into exactly `out.size` bytes; true only
// when the stream ends there.
bool inflateExactly(const unsigned char* stream, size_t streamSize, ResourceData& out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_out = out.bytes.get();
  size_t outLeft = out.size;
  size_t inLeft = streamSize;
  const unsigned char* in = stream;
  int status = Z_OK;
  // zlib counts in 32-bit units; feed both sides in slices that fit. One
  // spare output byte (the terminating zero's place) lets us notice a stream
  // that runs past the declared length.
  size_t spare = 1;
  while (status == Z_OK) {
    if (z.avail_in == 0 && inLeft) {
      z.next_in = const_cast<unsigned char*>(in);
      z.avail_in = static_cast<uInt>(inLeft > UINT_MAX ? UINT_MAX : inLeft);
      in += z.avail_in;
      inLeft -= z.avail_in;
    }
    if (z.avail_out == 0) {
      if (outLeft) {
        z.avail_out = static_cast<uInt>(outLeft > UINT_MAX ? UINT_MAX : outLeft);
        outLeft -= z.avail_out;
      } else if (spare) {
        z.avail_out = 1;
        spare = 0;
      } else {
        break;
      }
    }
    status = inflate(&z, Z_NO_FLUSH);
  }
  const bool exact = status == Z_STREAM_END && z.total_out == out.size;
  inflateEnd(&z);
  out.bytes[out.size] = 0;
  return exact;
}

}  // namespace

ResourceData inflateCczImage(const unsigned char* image, size_t size) {
  if (size < kCczHeaderSize || std::memcmp(image, "CCZ!", 4) != 0) return {};
  if (readBigEndian16(image + 4) != kCczZlib) return {};
  if (readBigEndian16(image + 6) > kCczHighestVersion) return {};
  const uint32_t declared = readBigEndian32(image + 12);
  const size_t streamSize = size - kCczHeaderSize;
  if (declared == 0 || declared > streamSize * kMostInflatedPerByte + kStreamAllowance) return {};
  ResourceData out = ResourceData::allocate(declared);
  if (!out.bytes) return {};
  if (!inflateExactly(image + kCczHeaderSize, streamSize, out)) return {};
  return out;
}

DecompressionStep decompressFileData(ResourceData& data) {
  const size_t magicSize = kCompressedMagic.size();
  if (!data.bytes || data.size <= magicSize ||
      std::memcmp(data.bytes.get(), kCompressedMagic.data(), magicSize) != 0)
    return DecompressionStep::NotCompressed;
  ResourceData inflated = inflateCczImage(data.bytes.get() + magicSize, data.size - magicSize);
  if (!inflated.bytes) return DecompressionStep::Damaged;
  data = std::move(inflated);
  return DecompressionStep::Inflated;
}
