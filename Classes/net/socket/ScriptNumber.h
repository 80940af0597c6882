// Conversions of Lua numbers (doubles) to the integer widths of the binary
// messages. Every double has a defined result: a fixed-width field gets the
// low bytes of the number's 64-bit integer value, so 4294967295 and -1 both
// reach a 32-bit field as FF FF FF FF, and 300 reaches an 8-bit field as 2C.
// Sizes, positions and lengths are clamped instead, so they can be compared
// with a buffer's bounds without overflow.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// The number truncated toward zero as a 64-bit pattern. Values from 2^63 up
// to 2^64 keep their unsigned bits (so unsigned 64-bit ids survive); NaN and
// anything beyond the 64-bit range give 0x8000000000000000, the pattern the
// processor's own conversion produces for them.
inline uint64_t scriptNumberToBits64(double value) {
    constexpr double kTwo63 = 9223372036854775808.0;
    constexpr double kTwo64 = 18446744073709551616.0;
    if (std::isnan(value) || value < -kTwo63 || value >= kTwo64) {
        return uint64_t{1} << 63;
    }
    if (value >= kTwo63) {
        return static_cast<uint64_t>(value);
    }
    return static_cast<uint64_t>(static_cast<int64_t>(value));
}

inline uint16_t scriptNumberToU16(double value) {
    return static_cast<uint16_t>(scriptNumberToBits64(value));
}

// A count or position: truncated toward zero, clamped to the int range, NaN 0.
inline int64_t scriptNumberToCount(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double kLimit = 1e15;
    if (value > kLimit) {
        return static_cast<int64_t>(kLimit);
    }
    if (value < -kLimit) {
        return -static_cast<int64_t>(kLimit);
    }
    return static_cast<int64_t>(value);
}

// A double narrowed to a float: values beyond the float range become
// infinities (as IEEE arithmetic rounds them) rather than undefined results.
inline float scriptNumberToFloat(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (value > kMax) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -kMax) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}
