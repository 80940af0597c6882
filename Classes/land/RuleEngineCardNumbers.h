// Card numbers at the rule engine's script border.
//
// Scripts pass an engine card of suit s and rank r as the number (r << 8) | s;
// the engine hands its card bytes back as the plain numbers 0..255. The two
// forms differ on purpose (scripts convert between them). A number whose low
// byte is 4 takes the deal table's joker path and becomes 0x4E or 0x4F.
#pragma once

#include <cstdint>

namespace gameai {

constexpr uint8_t scriptNumberToEngineByte(uint16_t number) {
    const unsigned low = number & 0xFFu;
    unsigned high = number >> 8;
    if (low == 4) high += 13;
    return static_cast<uint8_t>(((low << 4) & 0xFFu) | (high & 0xFFu));
}

constexpr double engineByteToScriptNumber(uint8_t card) { return card; }

inline void scriptNumbersToEngineBytes(const uint16_t* numbers, uint8_t* cards, int n) {
    for (int i = 0; i < n; ++i) cards[i] = scriptNumberToEngineByte(numbers[i]);
}

static_assert(scriptNumberToEngineByte(0x0E03) == 0x3E, "rank 14 of suit 3");
static_assert(scriptNumberToEngineByte(3845) == 0x5F, "small joker");
static_assert(scriptNumberToEngineByte(3846) == 0x6F, "big joker");
static_assert(scriptNumberToEngineByte(0x0104) == 0x4E, "low byte 4: deal-table joker");

}  // namespace gameai
