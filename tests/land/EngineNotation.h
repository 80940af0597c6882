// Test notation for the rule engine's cards: "333 4" is three 3s and a 4 as
// EngineCards. Faces are 3-9, T J Q K A 2, s (small joker 0x5F) and b (big
// joker 0x6F); repeated faces take suits 0, 1, 2, 3 in turn; spaces are
// ignored. Also a seeded deal of the 54 EngineCards for property tests.
#pragma once

#include "CardDefs.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace enginetest {

inline int rankOfFace(char face) {
    switch (face) {
        case 'T': return 10;
        case 'J': return 11;
        case 'Q': return 12;
        case 'K': return 13;
        case 'A': return 14;
        case '2': return 15;
        default:
            if (face >= '3' && face <= '9') return face - '0';
            throw std::invalid_argument(std::string("bad face ") + face);
    }
}

inline std::vector<uint8_t> cards(const std::string& text) {
    std::vector<uint8_t> out;
    int used[128] = {};
    for (char face : text) {
        if (face == ' ') continue;
        if (face == 's') out.push_back(kEngineSmallJoker);
        else if (face == 'b') out.push_back(kEngineBigJoker);
        else out.push_back(static_cast<uint8_t>((used[static_cast<unsigned char>(face)]++ % 4) << 4 | rankOfFace(face)));
    }
    return out;
}

// The rank keys of a notation, ascending, as the decomposition names ranks.
inline std::vector<uint8_t> keys(const std::string& text) {
    std::vector<uint8_t> out;
    for (uint8_t c : cards(text)) out.push_back(engineCardKey(c));
    std::sort(out.begin(), out.end());
    return out;
}

// The 54 EngineCards shuffled by a seeded generator.
inline std::vector<uint8_t> shuffledDeck(std::mt19937& rng) {
    std::vector<uint8_t> deck;
    for (int i = 0; i < kDeckSize; ++i) deck.push_back(engineDeckCard(i));
    std::shuffle(deck.begin(), deck.end(), rng);
    return deck;
}

}  // namespace enginetest
