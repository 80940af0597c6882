// Readers for the bit-packed SWF records (RECT, MATRIX, CXFORMWITHALPHA),
// most significant bit first, and a few byte and fixed-point helpers. The
// animation file itself is byte-aligned and does not use them.
//
// Every reader is bounded by the end of its buffer: a record that would run
// past it reads nothing, leaves the cursor alone and answers 0 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "SWFData.h"

namespace swfbits {

// `count` bits starting `bitOffset` bits after the top bit of data[0], as an
// unsigned number; 0 for a count of 0 or above 32, or when the bits pass `size` bytes.
uint32_t readBits(const uint8_t* data, size_t size, uint32_t bitOffset, uint32_t count);
// The same bits read as a signed number (top bit extended).
int32_t readSignedBits(const uint8_t* data, size_t size, uint32_t bitOffset, uint32_t count);

// Each fills its record, advances the cursor by the whole bytes the bits
// span and answers that number (0 when the record does not fit before end).
size_t readRect(const uint8_t*& cursor, const uint8_t* end, SWFData::Rect& rect);
size_t readMatrix(const uint8_t*& cursor, const uint8_t* end, SWFData::Matrix& matrix);
size_t readColorTransform(const uint8_t*& cursor, const uint8_t* end, SWFData::ColorTransform& cx);

uint32_t byteSwap32(uint32_t value);
uint16_t byteSwap16(uint16_t value);
float fixed8ToFloat(int16_t value);     // value / 256
double fixed16ToDouble(int32_t value);  // value / 65536
// The NUL-terminated text at the cursor, which moves past the NUL; false
// (nothing moved) when no NUL comes before end.
bool readCString(const uint8_t*& cursor, const uint8_t* end, std::string& out);
// Moves the byte cursor past the whole bytes that bitCount bits span and
// resets the count.
void alignToBytes(const uint8_t*& cursor, uint32_t& bitCount);
// The bytes as "0"/"1" groups of eight, each followed by a blank, then "\r\n".
std::string bitsText(const uint8_t* bytes, size_t count);
// Writes bitsText to the engine log.
void dumpBits(const uint8_t* bytes, size_t count);
// The whole file through the engine's file utilities; empty when unreadable.
std::vector<uint8_t> readFileBytes(const char* path);

}  // namespace swfbits
