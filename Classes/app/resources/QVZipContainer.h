// The "QVZIP-----" container: the magic, the uncompressed length (u32,
// little-endian), then one zlib stream as zlib's one-call compression writes
// it. Buffers are malloc'ed; the caller releases them with free.
#pragma once

#include <cstddef>

// Answers header + compressed length, or 0 (output null) on a zlib failure.
size_t packQVZip(const unsigned char* data, size_t length, unsigned char** output);

// Inflates the stream after the header into a buffer of the declared length.
// Answers the inflated length, or 0 with no output when the data is too short
// for a header, the declared length is beyond what the stream could hold or
// differs from what it inflates to, or zlib fails. The magic is not tested.
size_t unpackQVZip(const unsigned char* container, size_t length, unsigned char** output);

// True for data of at least 10 bytes that begins with the magic.
bool isQVZip(const unsigned char* data, size_t length);
