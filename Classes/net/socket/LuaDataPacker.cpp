// LuaDataPacker; see LuaDataPacker.h. Multi-byte values are written byte by
// byte, so the layout does not depend on the host's byte order.
#include "LuaDataPacker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ScriptNumber.h"

// Builds a payload in a fixed buffer behind a single cursor, which is both the write position and
// the length reported by size and toLuaString. Numbers are turned into little-endian bytes and go
// through putBytes, which checks the room; putString makes the same check and fills its field
// directly. Moving the cursor back therefore shortens the result until it is moved forward again.
LuaDataPacker::LuaDataPacker() = default;

// The offset is clamped first because the room for the count depends on it: with 10 bytes of text,
// offset 7 and length 20 give start 7 and count 3. The caller receives the reference that new
// created.
LuaDataPacker* LuaDataPacker::fromString(LuaString text, double offset, double length) {
    LuaDataPacker* packer = new LuaDataPacker();
    const int64_t size = static_cast<int64_t>(text.size);
    const int64_t start = std::clamp<int64_t>(scriptNumberToCount(offset), 0, size);
    const int64_t count = std::clamp<int64_t>(scriptNumberToCount(length), 0, std::min<int64_t>(size - start, kCapacity));
    packer->putBytes(text.data + start, static_cast<int>(count));
    return packer;
}

void LuaDataPacker::putBytes(const void* bytes, int count) {
    if (count <= 0 || !fits(count)) {
        return;
    }
    std::memcpy(m_buffer + m_cursor, bytes, static_cast<size_t>(count));
    m_cursor += count;
}

// Only the low bytes survive, so 65537 with width 2 is written as 01 00.
void LuaDataPacker::putInteger(double value, int width) {
    putLittleEndian(scriptNumberToBits64(value), width);
}

// The low byte goes first: 258 with width 2 becomes 02 01. Width must not exceed 8, the size of
// the local array.
void LuaDataPacker::putLittleEndian(uint64_t bits, int width) {
    uint8_t bytes[8];
    for (int i = 0; i < width; ++i) {
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
    putBytes(bytes, width);
}

void LuaDataPacker::putFloat(double value) {
    const float narrowed = scriptNumberToFloat(value);
    uint32_t bits;
    // Copying the bytes reads the bit pattern without breaking the aliasing rules; 1.0 gives 00 00
    // 80 3F in the buffer.
    std::memcpy(&bits, &narrowed, sizeof(bits));
    putLittleEndian(bits, 4);
}

void LuaDataPacker::putDouble(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    putLittleEndian(bits, 8);
}

void LuaDataPacker::putBool(bool value) {
    const uint8_t byte = value ? 1 : 0;
    putBytes(&byte, 1);
}

void LuaDataPacker::putString(const char* text, double width) {
    const int64_t fieldWidth = scriptNumberToCount(width);
    if (fieldWidth <= 0 || !fits(fieldWidth)) {
        return;
    }
    const char* source = text != nullptr ? text : "";
    // With width 4, "ab" copies three bytes and keeps a zero tail, while "abcdef" copies "abcd"
    // and leaves no zero byte.
    const size_t copied = std::min<size_t>(static_cast<size_t>(fieldWidth), std::strlen(source) + 1);
    uint8_t* field = m_buffer + m_cursor;
    // The field may lie over older bytes if the cursor was moved back, so it is cleared first.
    std::memset(field, 0, static_cast<size_t>(fieldWidth));
    std::memcpy(field, source, copied);
    m_cursor += static_cast<int>(fieldWidth);
}

int LuaDataPacker::putVarString(const char* text) {
    const char* source = text != nullptr ? text : "";
    const size_t length = std::strlen(source) + 1;
    // Testing the length before the cast keeps a huge text from turning into a small or negative
    // int.
    if (length <= static_cast<size_t>(kCapacity)) {
        putBytes(source, static_cast<int>(length));
    }
    return static_cast<int>(std::min<size_t>(length, INT32_MAX));
}

int LuaDataPacker::putVarStringNZ(const char* text) {
    const char* source = text != nullptr ? text : "";
    const size_t length = std::strlen(source);
    if (length <= static_cast<size_t>(kCapacity)) {
        putBytes(source, static_cast<int>(length));
    }
    return static_cast<int>(std::min<size_t>(length, INT32_MAX));
}

void LuaDataPacker::putMemory(LuaString text, double length) {
    const int64_t count = std::min<int64_t>(scriptNumberToCount(length), static_cast<int64_t>(text.size));
    if (count <= 0 || !fits(count)) {
        return;
    }
    putBytes(text.data, static_cast<int>(count));
}

int LuaDataPacker::setCurPos(double position) {
    const int previous = m_cursor;
    const int64_t target = scriptNumberToCount(position);
    // NaN is refused by its own test, whatever the conversion makes of it. To fill in a length
    // later, a script can move back, write it, and return to the position it had reached.
    if (!std::isnan(position) && target >= 0 && target <= kCapacity) {
        m_cursor = static_cast<int>(target);
    }
    return previous;
}

LuaBytes LuaDataPacker::toLuaString() const {
    return LuaBytes::of(m_buffer, static_cast<size_t>(m_cursor));
}
