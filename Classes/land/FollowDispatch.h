// Follow dispatch: which follow routine answers a play to beat, by the play's
// engine type and the deciding role.
//
// The table itself lives with the follow routines (FollowRoutines.h); a type
// and role without a routine (the rocket, and the plays a role never answers)
// answers nothing, which the play choice turns into a pass.
#pragma once

#include "RuleEngineState.h"

namespace gameai {

using PlayRoutine = void (*)(RuleEngineState& e);

// The routine for a play type (0..22) and role (0..2); null when none.
PlayRoutine followRoutineFor(uint8_t playType, uint8_t role);

// Clears the play buffer and runs the follow routine of lastPlayType and myRole.
void chooseFollowPlay(RuleEngineState& e);

}  // namespace gameai
