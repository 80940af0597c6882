// Decompression of compressed resource files.
//
// A compressed resource is the magic "QVCOMPRESSED" followed by a CCZ image:
// "CCZ!", a big-endian compression type (0, zlib, is the only one), a
// version of at most 2, four reserved bytes, the big-endian uncompressed
// length and a zlib stream. The body is inflated only when the header is
// complete and the stream inflates to exactly the declared length; anything
// else passes on unchanged, so a damaged container reaches its caller as the
// container it is, never as a half-inflated buffer.
#pragma once

#include <string_view>

#include "ResourceData.h"

inline constexpr std::string_view kCompressedMagic = "QVCOMPRESSED";

enum class DecompressionStep {
  NotCompressed,  // no magic: unchanged
  Inflated,       // the data now holds the inflated bytes
  Damaged,        // the magic is there but the image is not usable: unchanged
};

// The decompression step of the file chain.
DecompressionStep decompressFileData(ResourceData& data);

// Inflates one CCZ image; no data when it is not a complete, valid image.
ResourceData inflateCczImage(const unsigned char* image, size_t size);
