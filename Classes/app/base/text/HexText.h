// Hexadecimal text of bytes and back, shared by the digests, the ciphers and
// the scripts' codecs.
#pragma once

#include <cstddef>
#include <string>

// Two upper-case digits per byte.
std::string upperHex(const void* data, size_t size);

// Value of one character as the scripts' hex decoder reads it: '0'-'9' are
// 0-9, letters of either case are 10-35 in alphabet order, anything else 0.
int hexCharValue(char c);

// size / 2 bytes, each 16 * value(first) + value(second) kept to 8 bits; an
// odd trailing character is ignored.
std::string bytesFromHex(const char* text, size_t size);
