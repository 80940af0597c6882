// The scripts' message builder: fields written one after another,
// little-endian, into a buffer of exactly one packet's payload. It never
// reports an error: a write that would not fit is skipped whole and leaves
// the cursor where it was, so a packer's bytes always fit in one packet.
#pragma once

#include <cstdint>

#include "CCObject.h"
#include "LuaBytes.h"
#include "LuaString.h"
#include "PacketHead.h"

class LuaDataPacker : public cocos2d::CCObject {
public:
    static constexpr int kCapacity = SOCKET_PACKAGE;

    LuaDataPacker();

    // A packer whose buffer starts with `length` bytes of the text from
    // `offset`; only bytes inside the text are taken, at most the capacity.
    static LuaDataPacker* fromString(LuaString text, double offset, double length);

    // Integers: the low bytes of the number's 64-bit value.
    void putInt8(double value) { putInteger(value, 1); }
    void putUInt8(double value) { putInteger(value, 1); }
    void putInt16(double value) { putInteger(value, 2); }
    void putUInt16(double value) { putInteger(value, 2); }
    void putInt32(double value) { putInteger(value, 4); }
    void putUInt32(double value) { putInteger(value, 4); }
    void putInt64(double value) { putInteger(value, 8); }
    void putUInt64(double value) { putInteger(value, 8); }
    void putFloat(double value);
    void putDouble(double value);
    void putBool(bool value);
    // A fixed field of `width` bytes: zero-filled, then the first
    // min(width, text length + 1) bytes of the text.
    void putString(const char* text, double width);
    // The text and its zero byte; answers text length + 1 even when skipped.
    int putVarString(const char* text);
    // The text without zero byte; answers the text length even when skipped.
    int putVarStringNZ(const char* text);
    // The first `length` bytes of the text, at most the text's own bytes.
    void putMemory(LuaString text, double length);

    // Moves the cursor (0 to the capacity; other positions are refused) and
    // answers the previous position.
    int setCurPos(double position);
    int getCurPos() const { return m_cursor; }
    // The bytes from the start to the cursor, zero bytes kept.
    LuaBytes toLuaString() const;

    const uint8_t* data() const { return m_buffer; }
    int size() const { return m_cursor; }

private:
    bool fits(int64_t count) const { return count >= 0 && count <= kCapacity - m_cursor; }
    void putInteger(double value, int width);
    void putLittleEndian(uint64_t bits, int width);
    void putBytes(const void* bytes, int count);

    uint8_t m_buffer[kCapacity] = {};
    int m_cursor = 0;
};
