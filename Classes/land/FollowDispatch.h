// Follow dispatch: which follow routine answers a play to beat, by the play's
// engine type and the deciding role.
//
// The table is data so the follow routines can be filled in one by one; a
// type and role whose routine is not there yet answers nothing, which the
// play choice turns into a pass.
#pragma once

#include "RuleEngineState.h"

namespace gameai {

using PlayRoutine = void (*)(RuleEngineState& e);

// The routine for a play type (0..22) and role (0..2); null when none.
PlayRoutine followRoutineFor(uint8_t playType, uint8_t role);

// Clears the play buffer and runs the follow routine of lastPlayType and myRole.
void chooseFollowPlay(RuleEngineState& e);

}  // namespace gameai
