// Card sets for the search AI's tests, written as rank characters:
// "3".."9", "T", "J", "Q", "K", "A", "2", "s" (small joker), "b" (big joker).
// Each repeat of a rank takes the next free suit, so "333" is suits 0, 1, 2.
#pragma once

#include <cstring>
#include <stdexcept>

#include "CardMask.h"

inline int rankIndexOfChar(char c) {
    static const char kRanks[] = "3456789TJQKA2sb";
    const char* at = std::strchr(kRanks, c);
    if (!at || c == '\0') throw std::invalid_argument("not a rank character");
    return static_cast<int>(at - kRanks);
}

inline CardMask cards(const char* text) {
    CardMask mask = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ') continue;
        const int rank = rankIndexOfChar(*p);
        if (rank >= kRankSmallJoker) {
            mask |= cardBit(3, rank);
            continue;
        }
        int suit = 0;
        while (suit < 4 && (mask & cardBit(suit, rank))) ++suit;
        if (suit == 4) throw std::invalid_argument("fifth card of a rank");
        mask |= cardBit(suit, rank);
    }
    return mask;
}
