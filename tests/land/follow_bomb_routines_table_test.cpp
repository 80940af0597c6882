// Each role's answer to a bomb, one row per rule: the position that reaches
// the rule and whether the role bombs back. The bomb to beat is of 5s.
#include "EnginePlayClassifier.h"
#include "FollowRoutines.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

using namespace gameai;
using enginetest::DecisionRow;
using enginetest::RolePosition;
using enginetest::runDecisionRows;

namespace {

using Row = DecisionRow;
using FollowBombTable = RolePosition;

template <void (*Routine)(RuleEngineState&)>
bool bombsBack(RuleEngineState& e) {
    clearPlayBuffer(e);
    Routine(e);
    return playKeyCount(e) > 0;
}

void bombOfFives(RolePosition& p) {
    p.e.ai().lastPlayType = EPT_BOMB;
    p.e.ai().lastPlayKey = 5;
    p.e.ai().lastPlayInfo[0] = 4;
}

// The landlord holds three plays and the bomb 9; each farmer three plays.
void landlordArmed(RolePosition& p) {
    bombOfFives(p);
    p.hand(kLandlord, 3, {9});
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 3);
}

TEST_F(FollowBombTable, Landlord) {
    const Row rows[] = {
        {"the before-farmer's bomb, its one play a pair of 3s",
         [](RolePosition& p) {
             p.e.ai().lastMoverSeat = 2;
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kPairs, 3);
         },
         true},
        {"the before-farmer's bomb, its one play a pair of 4s",
         [](RolePosition& p) {
             p.e.ai().lastMoverSeat = 2;
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kPairs, 4);
         },
         false},
        {"the after-farmer's bomb in control, its one play a single below 6",
         [](RolePosition& p) {
             p.e.ai().lastMoverSeat = 1;
             p.e.ai().afterFarmerOutlook[1] = 0x80;
             p.hand(kAfterFarmer, 1);
         },
         true},
    };
    runDecisionRows(*this, landlordArmed, rows, bombsBack<landlordFollowBomb>);
}

// The after-farmer holds two plays and the bomb 9; the landlord three plays
// and no bomb, the before-farmer three plays; the landlord bombed.
void afterFarmerArmed(RolePosition& p) {
    p.e.revision = Revision::First;
    bombOfFives(p);
    p.hand(kAfterFarmer, 2, {9});
    p.hand(kLandlord, 3);
    p.hand(kBeforeFarmer, 3);
    p.e.ai().lastMoverSeat = 2;
}

TEST_F(FollowBombTable, AfterFarmer) {
    const Row rows[] = {
        {"open outlooks: pass", enginetest::noChange, false},
        {"two plays against a landlord at one play: no early bomb",
         [](RolePosition& p) { p.hand(kLandlord, 1); }, false},
        {"one play, the landlord's byte 1 at 0", [](RolePosition& p) { p.hand(kAfterFarmer, 1, {9}); }, true},
        // The partner at one play, fed by the after-farmer's pair 6 below its 9;
        // the landlord's bomb 10 tops the after-farmer's, but its byte 1 is 0.
        {"second revision: feeding the partner, the landlord's byte 1 at 0",
         [](RolePosition& p) {
             p.e.revision = Revision::Second;
             p.hand(kLandlord, 3, {10});
             p.plan(kAfterFarmer).append(hr::kPairs, 6);
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kPairs, 9);
         },
         true},
    };
    runDecisionRows(*this, afterFarmerArmed, rows, bombsBack<afterFarmerFollowBomb>);
}

// The before-farmer holds two plays and the bomb 9; the landlord three plays
// and no bomb, the after-farmer three plays; the landlord bombed.
void beforeFarmerArmed(RolePosition& p) {
    bombOfFives(p);
    p.hand(kBeforeFarmer, 2, {9});
    p.hand(kLandlord, 3);
    p.hand(kAfterFarmer, 3);
    p.e.ai().lastMoverSeat = 1;
}

TEST_F(FollowBombTable, BeforeFarmer) {
    const Row rows[] = {
        {"open outlooks: pass", enginetest::noChange, false},
        {"one play, the landlord's byte 1 at 0, its bomb toppable",
         [](RolePosition& p) {
             p.hand(kBeforeFarmer, 1, {9});
             p.hand(kLandlord, 3, {10});
         },
         true},
        {"the partner's bomb with both its bytes set",
         [](RolePosition& p) {
             p.e.ai().lastMoverSeat = 2;
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
             p.e.ai().beforeFarmerOutlook[2] = 0x40;
         },
         true},
        {"the after-farmer's byte 1, the after-farmer holds the top single the landlord lacks",
         [](RolePosition& p) {
             p.e.ai().afterFarmerOutlook[1] = 0x40;
             p.e.ai().afterLandlordTopSingle = 14;
         },
         true},
        {"the after-farmer's byte 1 and top pair, but the landlord holds the top pair",
         [](RolePosition& p) {
             p.e.ai().afterFarmerOutlook[1] = 0x40;
             p.e.ai().landlordHoldsTopSingle = 14;
             p.e.ai().afterLandlordTopPair = 13;
             p.e.ai().landlordHoldsTopPair = 14;
         },
         false},
    };
    runDecisionRows(*this, beforeFarmerArmed, rows, bombsBack<beforeFarmerFollowBomb>);
}

}  // namespace
