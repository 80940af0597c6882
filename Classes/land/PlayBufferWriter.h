// Writing a chosen play into the engine's play buffer as rank keys.
//
// The play routines write the keys of the play they want (3..15, 95 small
// joker, 111 big joker), one byte per card, the main combination first and its
// kickers after; the first zero byte ends the list. Every write is bounded by
// the buffer, and a lead always starts from a cleared buffer.
#pragma once

#include "HandRecord.h"
#include "RuleEngineState.h"

#include <cstdint>
#include <cstring>

namespace gameai {

inline void clearPlayBuffer(RuleEngineState& e) {
    std::memset(e.playBuffer, 0, sizeof e.playBuffer);
    e.playBufferCount = 0;
}

// Number of keys before the first zero byte.
inline int playKeyCount(const RuleEngineState& e) {
    int n = 0;
    while (n < kPlayBufferSize && e.playBuffer[n] != 0) ++n;
    return n;
}

// Appends `times` copies of key after the keys already written.
inline void appendKeys(RuleEngineState& e, uint8_t key, int times = 1) {
    int n = playKeyCount(e);
    for (int i = 0; i < times && n < kPlayBufferSize && key != 0; ++i) e.playBuffer[n++] = key;
}

// Clears the buffer and writes `times` copies of key; true (a lead was made).
inline bool leadKeys(RuleEngineState& e, uint8_t key, int times = 1) {
    clearPlayBuffer(e);
    appendKeys(e, key, times);
    return key != 0;
}

// A line from its top down: `length` ranks, `width` cards each.
inline void appendLine(RuleEngineState& e, uint8_t top, int length, int width) {
    for (int i = 0; i < length; ++i) appendKeys(e, static_cast<uint8_t>(top - i), width);
}
inline bool leadLine(RuleEngineState& e, uint8_t top, int length, int width) {
    clearPlayBuffer(e);
    appendLine(e, top, length, width);
    return top != 0;
}

// The lowest entries 1..n of a group, each written `width` times.
inline void appendLowest(RuleEngineState& e, const HandRecord& r, HandGroup g, int n, int width) {
    for (int k = 1; k <= n; ++k) appendKeys(e, r.at(g, k), width);
}

inline bool playBufferEmpty(const RuleEngineState& e) { return e.playBuffer[0] == 0; }

}  // namespace gameai
