// Bomb decisions: whether a role should spend a bomb now, judged from the
// plays each role still needs, the bombs on both sides and the outlooks.
//
// The follow routines ask these before answering with a bomb; afterFarmerBombNow
// also writes the bomb. Byte 0 of the random register (read, not stepped)
// sometimes asks for one more play of margin, so the engine is not fully
// predictable. Also here: the single from a bomb of 2s or the rocket, and the
// landlord's choice of a pair to lead into a farmer's pairs.
#pragma once

#include "RuleEngineState.h"

namespace gameai {

bool landlordShouldBomb(RuleEngineState& e);
bool afterFarmerShouldBomb(RuleEngineState& e);
bool afterFarmerBombNow(RuleEngineState& e);
bool beforeFarmerShouldBomb(RuleEngineState& e);
// Writes one key (a 2 from a bomb of 2s, or the small joker of the rocket).
bool singleFromTopGroups(RuleEngineState& e, const HandRecord& r);
uint8_t landlordPairToLead(RuleEngineState& e);

}  // namespace gameai
