// Which follow routine answers which play type for which role (see
// FollowRoutines.h). The table is data: a type and role without a routine
// answers with a pass.
#include "BombDecisions.h"
#include "EnginePlayClassifier.h"
#include "FollowBombDecisions.h"
#include "RoleContext.h"
#include "FollowRoutines.h"

#include <initializer_list>

namespace gameai {

namespace {

constexpr int kTypes = 23;

// The after-farmer against plays that only a bomb answers.
void afterFarmerBombAnswer(RuleEngineState& e) { afterFarmerBombNow(e); }
void landlordTripleFront(RuleEngineState& e) { landlordFollowTriple(e); }
void landlordBombAnswer(RuleEngineState& e) { landlordBombDecision(e); }
void beforeFarmerBombAnswer(RuleEngineState& e) { beforeFarmerBombDecision(e); }

// The before-farmer answers a partner's four with two pairs, and the
// landlord's long lines, only by its own bomb decision when about to go out.
void beforeFarmerAgainstFourTwoPairs(RuleEngineState& e) { beforeFarmerLongPlayRule(e, 2); }
void beforeFarmerAgainstLongLine(RuleEngineState& e) { beforeFarmerLongPlayRule(e, 1); }

// The after-farmer against long plays: hand the lead to a partner about to go
// out, else bomb when it is about to go out itself or the landlord made the play.
void afterFarmerFeedThenBomb(RuleEngineState& e) {
    if (afterFarmerPartnerBomb(e, 2, true)) return;
    if (handsOfRole(e, kAfterFarmer) < 2 && afterFarmerBombNow(e)) return;
    if (e.ai().lastMoverSeat == 2) afterFarmerBombNow(e);
}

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
        set(EPT_TRIPLE_PAIR, landlordFollowTriplePair, afterFarmerFollowTriplePair, beforeFarmerFollowTriplePair);
        set(EPT_STRAIGHT, landlordFollowStraight, afterFarmerFollowStraight, beforeFarmerFollowStraight);
        set(EPT_PAIR_LINE, landlordFollowPairLine, afterFarmerFollowPairLine, beforeFarmerFollowPairLine);
        set(EPT_BOMB, landlordFollowBomb, afterFarmerFollowBomb, beforeFarmerFollowBomb);
        set(EPT_TRIPLE_LINE2, landlordFollowTripleLine2, afterFarmerFollowTripleLine2, beforeFarmerFollowTripleLine2);
        set(EPT_TRIPLE_LINE2_SINGLES, landlordFollowTripleLine2Singles, afterFarmerFollowTripleLine2Singles,
            beforeFarmerFollowTripleLine2Singles);
        set(EPT_TRIPLE_LINE3, landlordFollowTripleLine3, afterFarmerFollowTripleLine3, beforeFarmerFollowTripleLine3);
        set(EPT_TRIPLE_LINE2_PAIRS, landlordFollowTripleLine2Pairs, afterFarmerFollowTripleLine2Pairs,
            beforeFarmerFollowTripleLine2Pairs);
        set(EPT_TRIPLE_LINE3_SINGLES, landlordFollowTripleLine3Singles, afterFarmerFollowTripleLine3Singles,
            beforeFarmerFollowTripleLine3Singles);
        set(EPT_TRIPLE_LINE3_PAIRS, landlordFollowTripleLine3Pairs, afterFarmerFollowTripleLine3Pairs,
            beforeFarmerFollowTripleLine3Pairs);
        set(EPT_FOUR_TWO, landlordFollowFourTwo, afterFarmerBombAnswer, beforeFarmerBombAnswer);
        set(EPT_FOUR_TWO_PAIRS, landlordFollowFourTwoPairs, afterFarmerFeedThenBomb, beforeFarmerAgainstFourTwoPairs);
        for (int type : {EPT_TRIPLE_LINE4, EPT_TRIPLE_LINE4_PAIRS})
            set(type, landlordBombAnswer, afterFarmerFeedThenBomb, beforeFarmerAgainstLongLine);
        for (int type : {EPT_TRIPLE_LINE4_SINGLES, EPT_TRIPLE_LINE5, EPT_TRIPLE_LINE5_SINGLES})
            set(type, landlordBombAnswer, afterFarmerBombAnswer, beforeFarmerBombAnswer);
    }
};

}  // namespace

FollowRoutine followRoutineOf(uint8_t playType, uint8_t role) {
    static const FollowTable table;
    if (playType >= kTypes || role > 2) return nullptr;
    return table.routine[playType][role];
}

}  // namespace gameai
