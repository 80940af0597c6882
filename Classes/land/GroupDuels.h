// Group duels: a small simulated exchange between the ranks a role plans to
// play (duel list A) and the best ranks its opponents can answer with (list B).
//
// The duel counts how often the role loses the lead (exchanges), how often it
// wins it back with a higher entry (top plays) and how many of its entries lie
// under the opponents' best (low marks, bit 7 a flag). The straight duel does
// the same on (length, top) pairs. Both read and write only the engine's duel
// lists and result bytes, so callers can load, run and store in any order.
#pragma once

#include "RuleEngineState.h"

namespace gameai {

void runDuel(RuleEngineState& e);
void runStraightDuel(RuleEngineState& e);

// Bounded appends to the duel lists; a full list keeps its entries.
void duelListAppendA(RuleEngineState& e, uint8_t value);
void duelListAppendB(RuleEngineState& e, uint8_t value);
inline void clearDuelLists(RuleEngineState& e) {
    e.duelListACount = 0;
    e.duelListBCount = 0;
}

}  // namespace gameai
