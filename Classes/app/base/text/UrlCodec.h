// The URL codec of the scripts: every byte other than A-Z, a-z, 0-9 and
// - _ . ! ~ * ' ( ) becomes '%' and two upper-case hexadecimal digits;
// decoding turns "%hh" (either case) into its byte and '+' into a space,
// copies anything else, and ends at a decoded zero byte.
#pragma once

#include <cstddef>
#include <string>

enum { kUrlCodecDone = 0, kUrlCodecOverflow = -99, kUrlCodecNullArgument = -100 };

// Buffer forms: write a terminated result into output (capacity bytes);
// on overflow the output is cut, terminated, and kUrlCodecOverflow answered.
int urlEncode(const char* text, char* output, size_t capacity);
int urlDecode(const char* text, char* output, size_t capacity);

// String forms (buffers of 3 * length + 10 and length + 10 bytes, so the
// result always fits); a null text reads as empty.
std::string urlEncode(const char* text);
std::string urlDecode(const char* text);
