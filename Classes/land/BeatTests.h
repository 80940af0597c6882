// Beat tests: does a classified play beat the play to beat, and can the next
// seat beat the play to beat at all.
//
// nextSeatCannotBeat answers from the next seat's records only (the top
// inventory for the groups and the rocket, the multiplicity record for the
// kickers), without trying combinations, so it is cheap enough to run for
// every candidate the play routines weigh and for the pass-time question.
#pragma once

#include "RuleEngineState.h"

namespace gameai {

// True when the classified play (classifiedType/Key, playBufferCount) does not
// beat the last play (lastPlayType/Key, lastPlayInfo[0]).
bool playFailsToBeat(RuleEngineState& e);
// True when the next seat holds nothing that beats the last play by its type and key.
bool nextSeatCannotBeat(RuleEngineState& e);
bool nextSeatCannotBeatPairLine(RuleEngineState& e);

}  // namespace gameai
