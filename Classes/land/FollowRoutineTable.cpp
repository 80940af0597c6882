// Which follow routine answers which play type for which role (see
// FollowRoutines.h). The table is data: a type and role without a routine
// answers with a pass.
#include "BombDecisions.h"
#include "EnginePlayClassifier.h"
#include "FollowRoutines.h"

#include <initializer_list>

namespace gameai {

namespace {

constexpr int kTypes = 23;

// The after-farmer against plays that only a bomb answers.
void afterFarmerBombAnswer(RuleEngineState& e) { afterFarmerBombNow(e); }
void landlordTripleFront(RuleEngineState& e) { landlordFollowTriple(e); }

struct FollowTable {
    FollowRoutine routine[kTypes][3] = {};
    void set(int type, FollowRoutine landlord, FollowRoutine afterFarmer, FollowRoutine beforeFarmer) {
        routine[type][0] = landlord;
        routine[type][1] = afterFarmer;
        routine[type][2] = beforeFarmer;
    }
    FollowTable() {
        set(EPT_SINGLE, landlordFollowSingle, afterFarmerFollowSingle, beforeFarmerFollowSingle);
        set(EPT_PAIR, landlordFollowPair, afterFarmerFollowPair, beforeFarmerFollowPair);
        set(EPT_TRIPLE, landlordTripleFront, afterFarmerFollowTriple, beforeFarmerFollowTriple);
        set(EPT_TRIPLE_SINGLE, landlordFollowTripleSingle, afterFarmerFollowTripleSingle, beforeFarmerFollowTripleSingle);
        set(EPT_STRAIGHT, landlordFollowStraight, afterFarmerFollowStraight, beforeFarmerFollowStraight);
        set(EPT_BOMB, landlordFollowBomb, afterFarmerFollowBomb, beforeFarmerFollowBomb);
        for (int type : {EPT_FOUR_TWO, EPT_TRIPLE_LINE4_SINGLES, EPT_TRIPLE_LINE5, EPT_TRIPLE_LINE5_SINGLES})
            routine[type][1] = afterFarmerBombAnswer;
    }
};

}  // namespace

FollowRoutine followRoutineOf(uint8_t playType, uint8_t role) {
    static const FollowTable table;
    if (playType >= kTypes || role > 2) return nullptr;
    return table.routine[playType][role];
}

}  // namespace gameai
