// The rule engine's own play types (EnginePlayType) and its card sort.
//
// The engine recognises plays on rank keys (3..15, 95 small joker, 111 big
// joker) with its own numbering, independent of the card rules' CardType:
// shapes are tested in a fixed order on the ascending keys, and the lines with
// kickers by a scan from the front that treats what it skips as kickers. The
// classifier rewrites its buffer with the sorted keys, so classifying twice
// gives the same answer.
#pragma once

#include "RuleEngineState.h"

#include <cstdint>

namespace gameai {

enum EnginePlayType : uint8_t {
    EPT_NONE = 0,
    EPT_SINGLE = 1,
    EPT_PAIR = 2,
    EPT_TRIPLE = 3,
    EPT_TRIPLE_SINGLE = 4,
    EPT_TRIPLE_PAIR = 5,
    EPT_TRIPLE_LINE2 = 6,
    EPT_FOUR_TWO = 7,
    EPT_TRIPLE_LINE2_SINGLES = 8,
    EPT_TRIPLE_LINE3 = 9,
    EPT_TRIPLE_LINE2_PAIRS = 10,
    EPT_FOUR_TWO_PAIRS = 11,
    EPT_TRIPLE_LINE3_SINGLES = 12,
    EPT_TRIPLE_LINE4 = 13,
    EPT_TRIPLE_LINE3_PAIRS = 14,
    EPT_TRIPLE_LINE4_SINGLES = 15,
    EPT_TRIPLE_LINE4_PAIRS = 16,
    EPT_TRIPLE_LINE5 = 17,
    EPT_STRAIGHT = 18,
    EPT_PAIR_LINE = 19,
    EPT_TRIPLE_LINE5_SINGLES = 20,
    EPT_BOMB = 21,
    EPT_ROCKET = 22,
};

// Result of a classification: the type and the key that ranks it.
struct EnginePlay {
    uint8_t type;
    uint8_t key;
};

// Classifies n keys (ascending, as the classifier leaves them); n above 20 or 0
// is no shape. Exposed for tests and for routines that check a candidate.
EnginePlay classifySortedKeys(const uint8_t* keys, int n);

// Classifies the first playBufferCount bytes of playBuffer into classifiedType
// and classifiedKey, rewriting them as ascending keys.
void classifyPlayBuffer(RuleEngineState& e);

// Exchange sort of EngineCards: empty slots (top bit set) last, the rest by
// rank and then suit, so the 2s come before the small and the big joker.
void sortHandCards(uint8_t* cards, uint16_t count);

// Sorts the three seat lists by their counts.
void sortSeatCards(RuleEngineState& e);

}  // namespace gameai
