// The landlord's and the before-farmer's decision to answer a play with a
// bomb, which nearly every follow routine consults before its last tries.
//
// Both weigh the plays each side still needs against the bombs on both sides
// and the outlooks; a true answer means the role's bomb (or the rocket) is in
// the play buffer. The landlord's decision reads, without stepping it, the
// lowest bit of the random register as one play of extra margin, so the
// engine does not always bomb at the same count. The second revision's
// before-farmer is more careful when the landlord can top its bombs.
#pragma once

#include "RuleEngineState.h"

namespace gameai {

bool landlordBombDecision(RuleEngineState& e);
bool beforeFarmerBombDecision(RuleEngineState& e);

// Whether the plan holds a 3 as its lowest single or lowest pair and no triple,
// or (with no top single of the role) a 3 as its lowest triple: a farmer
// whose last play the landlord can still stop.
bool planEndsOnThree(const HandRecord& plan, uint8_t roleTopSingle);

}  // namespace gameai
