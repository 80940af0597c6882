// Test notation for card sets: "333 4" is three 3s and a 4. Faces are 3-9,
// T J Q K A 2, s (small joker), b (big joker), x (third joker); repeated faces
// take suits 0, 1, 2, 3 in turn; spaces are ignored. faces() writes a set back
// in the same notation without spaces, so expected plays read like the rules.
#pragma once

#include "CardDefs.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace cardtest {

inline CardWord cardOfFace(char face, int suit) {
    switch (face) {
        case 's': return kSmallJokerWord;
        case 'b': return kBigJokerWord;
        case 'x': return 0x0403;
        case 'A': return makeCardWord(suit, 1);
        case '2': return makeCardWord(suit, 2);
        case 'T': return makeCardWord(suit, 10);
        case 'J': return makeCardWord(suit, 11);
        case 'Q': return makeCardWord(suit, 12);
        case 'K': return makeCardWord(suit, 13);
        default:
            if (face >= '3' && face <= '9') return makeCardWord(suit, face - '0');
            throw std::invalid_argument(std::string("bad face ") + face);
    }
}

inline std::vector<CardWord> cards(const std::string& text) {
    std::vector<CardWord> out;
    int used[128] = {};
    for (char face : text) {
        if (face == ' ') continue;
        out.push_back(cardOfFace(face, used[static_cast<unsigned char>(face)]++ % 4));
    }
    return out;
}

inline char faceOf(CardWord word) {
    if (cardSuit(word) == kJokerSuit) {
        switch (cardValue(word)) {
            case 1: return 's';
            case 2: return 'b';
            case 3: return 'x';
            default: return '?';
        }
    }
    static const char kFaces[] = "?A23456789TJQK";
    return cardValue(word) <= 13 ? kFaces[cardValue(word)] : '?';
}

inline std::string faces(const CardWord* words, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += faceOf(words[i]);
    return out;
}

inline std::string faces(const std::vector<CardWord>& words) {
    return faces(words.data(), static_cast<int>(words.size()));
}

}  // namespace cardtest
