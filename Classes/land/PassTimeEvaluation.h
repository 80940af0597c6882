// Pass-time evaluation: must a hand pass against a play on the table?
//
// The hand is loaded as the next seat's and judged with the next seat's
// records by nextSeatCannotBeat; the other two seats, the landlord seat and
// the one-card keys stay as the last play choice left them, so the answer
// follows that choice's view of the deal.
#pragma once

#include "RuleEngineState.h"

#include <cstdint>

namespace gameai {

// 1 when the hand cannot beat the play (a pass is forced), 0 when it can or
// when the play has no type. Counts are at most 20.
uint8_t evaluateSuanPassTime(RuleEngineState& e, const uint8_t* cards, int count, const uint8_t* lastPlayCards,
                             int lastPlayCount);

}  // namespace gameai
