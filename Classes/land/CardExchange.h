// The one-card exchange that improves a seat's hand: the seat gives its
// lowest loose single and takes a card of its first triple or pair rank from
// a neighbour, so the triple becomes a bomb or the pair a triple.
#pragma once

#include "RuleEngineState.h"

#include <cstdint>

namespace gameai {

// Rewrites the three arrays in place (each with its own count, at most 20);
// without a single below the 2 or a card to take they come back unchanged.
void exchangeCards(RuleEngineState& e, uint8_t* myCards, int myCount, uint8_t* prevCards, int prevCount,
                   uint8_t* nextCards, int nextCount);

}  // namespace gameai
