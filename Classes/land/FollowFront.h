// The front test of the follow routines: whether a role answers a single or a
// pair as the side in control or carefully.
//
// Every single and pair follow exists twice per role, a careful front and an
// in-control variant; the front hands over to the variant when the role's
// outlook says it is in control, or when its bombs, its duel results and its
// safe combinations above the play show it can take the lead back anyway.
// Triples judge the same question more simply (followTripleGoesInControl).
#pragma once

#include "RuleEngineState.h"

namespace gameai {

enum class FollowKind : uint8_t { Single, Pair };

bool followGoesInControl(RuleEngineState& e, int role, FollowKind kind);
bool followTripleGoesInControl(RuleEngineState& e, int role);

}  // namespace gameai
