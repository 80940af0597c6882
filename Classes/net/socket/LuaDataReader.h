// The scripts' message reader: fields read one after another, little-endian,
// from a copy of the bytes it was made over (the script string may be
// collected while the reader lives). It never reports an error: a read that
// does not fit gives 0, false or an empty text and leaves the cursor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CCObject.h"
#include "LuaBytes.h"
#include "LuaString.h"

class LuaDataReader : public cocos2d::CCObject {
public:
    // A reader over the first `length` bytes of the text (at most the text).
    LuaDataReader(LuaString data, double length);

    int readInt8();
    int readUInt8();
    int readInt16();
    int readUInt16();
    int readInt32();
    double readUInt32();
    double readInt64();
    double readUInt64();
    float readFloat();
    double readDouble();
    bool readBool();
    // The next `length` bytes (or all that remain, the cursor then kept) up
    // to the first zero byte; the bindings hand it over as a C string.
    std::string readString(double length);
    // The same bytes with every zero byte kept.
    LuaBytes readUString(double length);

    // Moves the cursor (0 to the data length; other positions are refused)
    // and answers the previous position.
    int setCurPos(double position);
    int getCurPos() const { return static_cast<int>(m_cursor); }

private:
    // Reads `width` bytes as a little-endian pattern; false when they are not there.
    bool readBits(int width, uint64_t& bits);
    // The bytes of a text read of `length`; the cursor moves only when all
    // of them were there.
    std::string takeText(double length);

    std::vector<uint8_t> m_data;
    size_t m_cursor = 0;
};
