// The landlord in control against a triple, one row per rule of its gate:
// after the plan's own answers fail, whether it spends its plan copy's,
// inventory's or working inventory's triple on the farmer's play.
#include "FollowRoutines.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

using namespace gameai;
using enginetest::DecisionRow;
using enginetest::RolePosition;
using enginetest::runDecisionRows;

namespace {

using Row = DecisionRow;
using LandlordFollowTripleInControl = RolePosition;

// The after-farmer's triple of 5s; the landlord's plan holds no triple and no
// bomb, its plan copy the 9s; the before-farmer is down to its single K.
void afterFarmersTriple(RolePosition& p) {
    p.hand(kLandlord, 3);
    // The 9s go into record 4 and not into the plan, so the plan itself has nothing over the 5s
    // and the outcome rests on the gate.
    p.recs(kLandlord)[4]->append(hr::kTriples, 9);
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 0);
    p.plan(kBeforeFarmer).append(hr::kSingles, 13);
    AIObject& ai = p.e.ai();
    // The card count is set by hand beside the plan, so a row that gives the before-farmer another
    // last group sets it again: 2 for a pair, 3 for a triple, 4 for a triple with a single.
    ai.beforeLandlordCardCount = 1;
    ai.lastMoverSeat = 1;
    ai.lastPlayKey = 5;
}

// Puts a group into the after-farmer's record 2, where the rows keep what they call its spare; its
// plan is not touched.
void spare(RolePosition& p, HandGroup g, uint8_t v) { p.recs(kAfterFarmer)[2]->append(g, v); }

TEST_F(LandlordFollowTripleInControl, Gate) {
    const Row rows[] = {
        {"the partner's last single above the after-farmer's spare one",
         [](RolePosition& p) { spare(p, hr::kSingles, 4); }, true},
        {"the after-farmer without a spare single", enginetest::noChange, true},
        {"the spare single as high as the partner's", [](RolePosition& p) { spare(p, hr::kSingles, 13); }, false},
        {"the partner at two plays", [](RolePosition& p) {
             spare(p, hr::kSingles, 4);
             // A second single makes two plays while the card count stays at 1, so it is the
             // number of plays that turns the row to false.
             p.plan(kBeforeFarmer).append(hr::kSingles, 14);
         }, false},
        {"a last pair above the spare pair", [](RolePosition& p) {
             // The hand is set up anew so that the pair of 10s takes the place of the K as the
             // last play instead of joining it.
             p.hand(kBeforeFarmer, 0), p.plan(kBeforeFarmer).append(hr::kPairs, 10);
             p.e.ai().beforeLandlordCardCount = 2;
             spare(p, hr::kPairs, 6);
         }, true},
        {"a last pair without a spare pair", [](RolePosition& p) {
             p.hand(kBeforeFarmer, 0), p.plan(kBeforeFarmer).append(hr::kPairs, 10);
             p.e.ai().beforeLandlordCardCount = 2;
         }, false},
        {"a last pair below the spare pair", [](RolePosition& p) {
             p.hand(kBeforeFarmer, 0), p.plan(kBeforeFarmer).append(hr::kPairs, 10);
             p.e.ai().beforeLandlordCardCount = 2;
             spare(p, hr::kPairs, 11);
         }, false},
        {"a last triple with a single above the spare triple", [](RolePosition& p) {
             p.hand(kBeforeFarmer, 0), p.plan(kBeforeFarmer).append(hr::kTriples, 10);
             p.e.ai().beforeLandlordCardCount = 4;
             spare(p, hr::kTriples, 6);
         }, true},
        {"a last triple without a spare triple", [](RolePosition& p) {
             p.hand(kBeforeFarmer, 0), p.plan(kBeforeFarmer).append(hr::kTriples, 10);
             p.e.ai().beforeLandlordCardCount = 3;
         }, false},
        {"five cards left to the partner", [](RolePosition& p) {
             // Plan and spare single are those of the first row; only the count differs, 5 instead
             // of 1.
             p.e.ai().beforeLandlordCardCount = 5;
             spare(p, hr::kSingles, 4);
         }, false},
        {"the after-farmer near control", [](RolePosition& p) {
             p.e.ai().afterFarmerOutlook[1] = 0x40;
             // Two plays turned an earlier row to false; here outlook byte 1 at 0x40 outweighs
             // that.
             p.plan(kBeforeFarmer).append(hr::kSingles, 14);
         }, true},
        {"the before-farmer's triple, its outlook open", [](RolePosition& p) { p.e.ai().lastMoverSeat = 2; }, false},
        {"the before-farmer's triple, its outlook near control", [](RolePosition& p) {
             p.e.ai().lastMoverSeat = 2, p.e.ai().beforeFarmerOutlook[1] = 0x40;
         }, true},
    };
    runDecisionRows(*this, afterFarmersTriple, rows, landlordFollowTripleInControl);
}

}  // namespace
