// LuaDataReader; see LuaDataReader.h.
#include "LuaDataReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ScriptNumber.h"

// Reads fields in turn from a private copy, with m_cursor marking the next unread byte. Number
// reads go through readBits and text reads through takeText, and both compare against the bytes
// that remain. The cursor never passes the end of the data, which keeps that subtraction from
// wrapping. Since a failed read looks like a real zero or an empty text, a script can tell them
// apart by whether getCurPos moved.
LuaDataReader::LuaDataReader(LuaString data, double length) {
    const int64_t count = std::clamp<int64_t>(scriptNumberToCount(length), 0, static_cast<int64_t>(data.size));
    m_data.assign(data.data, data.data + count);
}

// The first byte is the lowest: 02 01 with width 2 gives 258. On failure `bits` is left untouched.
bool LuaDataReader::readBits(int width, uint64_t& bits) {
    if (m_data.size() - m_cursor < static_cast<size_t>(width)) {
        return false;
    }
    bits = 0;
    for (int i = 0; i < width; ++i) {
        bits |= static_cast<uint64_t>(m_data[m_cursor + i]) << (8 * i);
    }
    m_cursor += static_cast<size_t>(width);
    return true;
}

int LuaDataReader::readInt8() {
    uint64_t bits = 0;
    // The narrow cast restores the sign: byte FF reads as -1 here and as 255 in readUInt8.
    return readBits(1, bits) ? static_cast<int8_t>(bits) : 0;
}

int LuaDataReader::readUInt8() {
    uint64_t bits = 0;
    return readBits(1, bits) ? static_cast<uint8_t>(bits) : 0;
}

int LuaDataReader::readInt16() {
    uint64_t bits = 0;
    return readBits(2, bits) ? static_cast<int16_t>(bits) : 0;
}

int LuaDataReader::readUInt16() {
    uint64_t bits = 0;
    return readBits(2, bits) ? static_cast<uint16_t>(bits) : 0;
}

int LuaDataReader::readInt32() {
    uint64_t bits = 0;
    return readBits(4, bits) ? static_cast<int32_t>(static_cast<uint32_t>(bits)) : 0;
}

// Answered as a double because values above 2147483647 do not fit in an int.
double LuaDataReader::readUInt32() {
    uint64_t bits = 0;
    return readBits(4, bits) ? static_cast<double>(static_cast<uint32_t>(bits)) : 0.0;
}

// A double holds whole numbers exactly only up to 2^53, so larger values are rounded:
// 9007199254740993 reads as 9007199254740992.
double LuaDataReader::readInt64() {
    uint64_t bits = 0;
    return readBits(8, bits) ? static_cast<double>(static_cast<int64_t>(bits)) : 0.0;
}

double LuaDataReader::readUInt64() {
    uint64_t bits = 0;
    return readBits(8, bits) ? static_cast<double>(bits) : 0.0;
}

float LuaDataReader::readFloat() {
    uint64_t bits = 0;
    if (!readBits(4, bits)) {
        return 0.0f;
    }
    const uint32_t narrow = static_cast<uint32_t>(bits);
    float value;
    std::memcpy(&value, &narrow, sizeof(value));
    return value;
}

double LuaDataReader::readDouble() {
    uint64_t bits = 0;
    if (!readBits(8, bits)) {
        return 0.0;
    }
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

bool LuaDataReader::readBool() {
    uint64_t bits = 0;
    // Any non-zero byte counts as true.
    return readBits(1, bits) && bits != 0;
}

std::string LuaDataReader::takeText(double length) {
    const int64_t wanted = scriptNumberToCount(length);
    const size_t remaining = m_data.size() - m_cursor;
    if (wanted <= 0 || remaining == 0) {
        return {};
    }
    const char* start = reinterpret_cast<const char*>(m_data.data()) + m_cursor;
    // Asked for 10 bytes with 4 left, this answers those 4 and keeps the cursor, so the next read
    // sees them again.
    if (static_cast<uint64_t>(wanted) <= remaining) {
        m_cursor += static_cast<size_t>(wanted);
        return std::string(start, static_cast<size_t>(wanted));
    }
    return std::string(start, remaining);
}

std::string LuaDataReader::readString(double length) {
    // Building from c_str cuts at the first zero byte, but the cursor has already passed the whole
    // field: "ab" in a field of 4 reads as "ab" and moves 4 bytes, matching
    // LuaDataPacker::putString.
    return std::string(takeText(length).c_str());
}

LuaBytes LuaDataReader::readUString(double length) {
    // The size is passed along explicitly, so zero bytes do not end the text.
    const std::string bytes = takeText(length);
    return LuaBytes::of(bytes.data(), bytes.size());
}

int LuaDataReader::setCurPos(double position) {
    const int previous = static_cast<int>(m_cursor);
    const int64_t target = scriptNumberToCount(position);
    // The end itself is a valid position, where further reads give zero or empty results.
    if (!std::isnan(position) && target >= 0 && static_cast<uint64_t>(target) <= m_data.size()) {
        m_cursor = static_cast<size_t>(target);
    }
    return previous;
}
