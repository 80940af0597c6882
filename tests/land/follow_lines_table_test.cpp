// The landlord against a straight, one row per rule: the position that
// reaches the rule and the answer (the keys written; none is a pass).
#include "FollowRoutines.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gameai;
using enginetest::RolePosition;

namespace {

using Keys = std::vector<uint8_t>;
using LandlordFollowStraightTable = RolePosition;

Keys straight(int top, int n) {
    Keys k;
    for (int r = top; r > top - n; --r) k.push_back(static_cast<uint8_t>(r));
    return k;
}

// A straight of 5 topped 7 to beat, played by the after-farmer; the landlord's
// plan holds two high singles beside whatever a row gives it (so it needs at
// least 2 plays) and no bomb; every outlook open.
void straightToBeat(RolePosition& p) {
    p.plan(kLandlord).append(hr::kSingles, 13);
    p.plan(kLandlord).append(hr::kSingles, 14);
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 3);
    AIObject& ai = p.e.ai();
    ai.lastMoverSeat = 1;
    ai.lastPlayKey = 7;
    ai.lastPlayInfo[0] = 5;
}

TEST_F(LandlordFollowStraightTable, Rules) {
    struct Row {
        const char* rule;
        enginetest::Setup setup;
        Keys answer;
    };
    const Row rows[] = {
        {"an equal straight above the play", [](RolePosition& p) { p.plan(kLandlord).appendStraight(5, 9); },
         straight(9, 5)},
        {"an equal straight not above it: pass", [](RolePosition& p) { p.plan(kLandlord).appendStraight(5, 7); },
         {}},
        {"a straight one short, extended by a pair just above it", [](RolePosition& p) {
             p.plan(kLandlord).appendStraight(4, 8);
             p.plan(kLandlord).append(hr::kPairs, 9);
         },
         straight(9, 5)},
        {"a straight one short, extended by a triple just above it", [](RolePosition& p) {
             p.plan(kLandlord).appendStraight(4, 8);
             p.plan(kLandlord).append(hr::kTriples, 9);
         },
         straight(9, 5)},
        {"a straight one short without a pair above it: pass", [](RolePosition& p) {
             p.plan(kLandlord).appendStraight(4, 8);
             p.plan(kLandlord).append(hr::kPairs, 10);
         },
         {}},
        {"one longer: dropping its top card when that still beats", [](RolePosition& p) {
             p.plan(kLandlord).appendStraight(6, 10);
         },
         straight(9, 5)},
        {"one longer: else dropping its bottom card", [](RolePosition& p) { p.plan(kLandlord).appendStraight(6, 8); },
         straight(8, 5)},
        {"one longer not above it: pass", [](RolePosition& p) { p.plan(kLandlord).appendStraight(6, 7); }, {}},
        {"a 5-pair line as a straight", [](RolePosition& p) { p.plan(kLandlord).append(hr::kPairLine5, 10); },
         straight(10, 5)},
        {"a longer straight, the after-farmer near control: cut", [](RolePosition& p) {
             p.plan(kLandlord).appendStraight(7, 12);
             p.e.ai().afterFarmerOutlook[1] = 0x40;
         },
         straight(12, 5)},
        {"a longer straight, the after-farmer open: pass", [](RolePosition& p) {
             p.plan(kLandlord).appendStraight(7, 12);
         },
         {}},
        {"the after-farmer near control, nothing in the plan: cut from its inventory", [](RolePosition& p) {
             p.recs(kLandlord)[3]->appendStraight(8, 13);
             p.e.ai().afterFarmerOutlook[1] = 0x40;
         },
         straight(13, 5)},
        {"the after-farmer open, the partner at one play that it could feed: cut", [](RolePosition& p) {
             p.plan(kLandlord).appendStraight(7, 12);
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kSingles, 14);
             p.recs(kAfterFarmer)[2]->append(hr::kSingles, 5);
             p.e.ai().beforeLandlordCardCount = 1;
         },
         straight(12, 5)},
        {"the after-farmer open, the partner's last single below its feed: pass", [](RolePosition& p) {
             p.plan(kLandlord).appendStraight(7, 12);
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kSingles, 4);
             p.recs(kAfterFarmer)[2]->append(hr::kSingles, 5);
             p.e.ai().beforeLandlordCardCount = 1;
         },
         {}},
        {"the partner at its last pair above the after-farmer's pair: cut", [](RolePosition& p) {
             p.plan(kLandlord).appendStraight(7, 12);
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kPairs, 10);
             p.recs(kAfterFarmer)[2]->append(hr::kPairs, 5);
             p.e.ai().beforeLandlordCardCount = 2;
         },
         straight(12, 5)},
        {"the partner at its last pair, the after-farmer without a pair: pass", [](RolePosition& p) {
             p.plan(kLandlord).appendStraight(7, 12);
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kPairs, 10);
             p.e.ai().beforeLandlordCardCount = 2;
         },
         {}},
        {"the partner at its last triple above the after-farmer's triple: cut", [](RolePosition& p) {
             p.plan(kLandlord).appendStraight(7, 12);
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kTriples, 10);
             p.recs(kAfterFarmer)[2]->append(hr::kTriples, 5);
             p.e.ai().beforeLandlordCardCount = 4;
         },
         straight(12, 5)},
        {"the before-farmer's straight, its outlook open: pass", [](RolePosition& p) {
             p.plan(kLandlord).appendStraight(7, 12);
             p.e.ai().lastMoverSeat = 2;
             p.e.ai().afterFarmerOutlook[1] = 0x80;
         },
         {}},
        {"the before-farmer's straight, near control: cut", [](RolePosition& p) {
             p.plan(kLandlord).appendStraight(7, 12);
             p.e.ai().lastMoverSeat = 2;
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
         },
         straight(12, 5)},
        {"the before-farmer's straight, near control, nothing in the plan: cut from the inventory",
         [](RolePosition& p) {
             p.recs(kLandlord)[3]->appendStraight(8, 13);
             p.e.ai().lastMoverSeat = 2;
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
         },
         straight(13, 5)},
    };
    for (const Row& row : rows) {
        reset();
        straightToBeat(*this);
        row.setup(*this);
        landlordFollowStraight(e);
        EXPECT_EQ(written(), row.answer) << row.rule;
    }
}

}  // namespace
