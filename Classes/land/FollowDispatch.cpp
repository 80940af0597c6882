// Follow dispatch (see FollowDispatch.h): the routine comes from the follow
// routines' own table.
#include "FollowDispatch.h"

#include "FollowRoutines.h"
#include "PlayBufferWriter.h"

namespace gameai {

PlayRoutine followRoutineFor(uint8_t playType, uint8_t role) { return followRoutineOf(playType, role); }

void chooseFollowPlay(RuleEngineState& e) {
    clearPlayBuffer(e);
    const AIObject& ai = e.ai();
    if (PlayRoutine routine = followRoutineFor(ai.lastPlayType, ai.myRole)) routine(e);
}

}  // namespace gameai
