// Inflates a zlib or gzip stream (told apart by its header) into a malloc'ed
// buffer that starts at the size hint and doubles whenever it is full.
#pragma once

#include <cstddef>

// Answers the inflated length, or 0 with no output on any zlib error, on a
// stream that ends early, or when memory runs out.
size_t inflateWithHint(const unsigned char* input, size_t length, unsigned char** output, size_t sizeHint);
