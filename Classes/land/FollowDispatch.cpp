// Follow dispatch table (see FollowDispatch.h).
#include "FollowDispatch.h"

#include "BombDecisions.h"
#include "PlayBufferWriter.h"

#include <initializer_list>

namespace gameai {

namespace {

constexpr int kTypes = 23;

// After-farmer against plays only a bomb can answer.
void afterFarmerBombAnswer(RuleEngineState& e) { afterFarmerBombNow(e); }

struct FollowTable {
    PlayRoutine routine[kTypes][3] = {};
    FollowTable() {
        for (int type : {7, 15, 17, 20}) routine[type][1] = afterFarmerBombAnswer;
    }
};

const FollowTable& followTable() {
    static const FollowTable table;
    return table;
}

}  // namespace

PlayRoutine followRoutineFor(uint8_t playType, uint8_t role) {
    if (playType >= kTypes || role > 2) return nullptr;
    return followTable().routine[playType][role];
}

void chooseFollowPlay(RuleEngineState& e) {
    clearPlayBuffer(e);
    const AIObject& ai = e.ai();
    if (PlayRoutine routine = followRoutineFor(ai.lastPlayType, ai.myRole)) routine(e);
}

}  // namespace gameai
