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

// A farmer against a straight of 5 topped 7: the play is the landlord's unless
// a row says otherwise; the farmer's plan holds two high singles beside what
// the row gives it; nobody holds a bomb; every outlook open.
void farmerFacesStraight(RolePosition& p, int role) {
    p.hand(kLandlord, 3);
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 3);
    p.plan(role).clear();
    p.plan(role).append(hr::kSingles, 13);
    p.plan(role).append(hr::kSingles, 14);
    AIObject& ai = p.e.ai();
    ai.lastMoverSeat = role == kAfterFarmer ? 2 : 1;
    ai.lastPlayKey = 7;
    ai.lastPlayInfo[0] = 5;
}

struct FarmerRow {
    const char* rule;
    enginetest::Setup setup;
    Keys answer;
};

template <size_t N>
void runFarmerRows(RolePosition& p, int role, const FarmerRow (&rows)[N], void (*follow)(RuleEngineState&)) {
    for (const FarmerRow& row : rows) {
        p.reset();
        farmerFacesStraight(p, role);
        row.setup(p);
        follow(p.e);
        EXPECT_EQ(p.written(), row.answer) << row.rule;
    }
}

using FarmerFollowStraightTable = RolePosition;

TEST_F(FarmerFollowStraightTable, BeforeFarmer) {
    const FarmerRow rows[] = {
        {"one play left: one longer, dropping its top card", [](RolePosition& p) {
             p.plan(kBeforeFarmer).clear();
             p.plan(kBeforeFarmer).appendStraight(6, 10);
         },
         straight(9, 5)},
        {"more plays: the longer straight is cut from its top", [](RolePosition& p) {
             p.plan(kBeforeFarmer).appendStraight(6, 10);
         },
         straight(10, 5)},
        {"its outlook set, the partner's play with the partner's outlook set: pass", [](RolePosition& p) {
             p.plan(kBeforeFarmer).appendStraight(5, 9);
             p.e.ai().lastMoverSeat = 2;
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
             p.e.ai().afterFarmerOutlook[1] = 0x40;
         },
         {}},
        {"its outlook set, the partner's play, the partner open: equal", [](RolePosition& p) {
             p.plan(kBeforeFarmer).appendStraight(5, 9);
             p.e.ai().lastMoverSeat = 2;
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
         },
         straight(9, 5)},
        {"its outlook open, the partner's play: pass", [](RolePosition& p) {
             p.plan(kBeforeFarmer).appendStraight(5, 9);
             p.e.ai().lastMoverSeat = 2;
         },
         {}},
        {"the landlord's play: equal", [](RolePosition& p) { p.plan(kBeforeFarmer).appendStraight(5, 9); },
         straight(9, 5)},
        {"the landlord's play: a 5-pair line as a straight", [](RolePosition& p) {
             p.plan(kBeforeFarmer).append(hr::kPairLine5, 10);
         },
         straight(10, 5)},
        {"nothing in the plan, the landlord open: pass", [](RolePosition& p) {
             p.recs(kBeforeFarmer)[3]->appendStraight(7, 12);
         },
         {}},
        {"nothing in the plan, the landlord near control: cut from the inventory", [](RolePosition& p) {
             p.recs(kBeforeFarmer)[3]->appendStraight(7, 12);
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         straight(12, 5)},
        {"only the inventory's first three straights count", [](RolePosition& p) {
             HandRecord& r3 = *p.recs(kBeforeFarmer)[3];
             r3.appendStraight(5, 6);
             r3.appendStraight(5, 7);
             r3.appendStraight(6, 7);
             r3.appendStraight(7, 12);
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         {}},
    };
    runFarmerRows(*this, kBeforeFarmer, rows, beforeFarmerFollowStraight);
}

TEST_F(FarmerFollowStraightTable, AfterFarmer) {
    const FarmerRow rows[] = {
        {"one play left: one longer, dropping its top card", [](RolePosition& p) {
             p.plan(kAfterFarmer).clear();
             p.plan(kAfterFarmer).appendStraight(6, 10);
         },
         straight(9, 5)},
        {"its outlook set, the partner's play, the partner in control: pass", [](RolePosition& p) {
             p.plan(kAfterFarmer).appendStraight(5, 9);
             p.e.ai().lastMoverSeat = 1;
             p.e.ai().afterFarmerOutlook[1] = 0x40;
             p.e.ai().beforeFarmerOutlook[1] = 0x80;
         },
         {}},
        {"its outlook set, the partner's play, the partner near control: equal", [](RolePosition& p) {
             p.plan(kAfterFarmer).appendStraight(5, 9);
             p.e.ai().lastMoverSeat = 1;
             p.e.ai().afterFarmerOutlook[1] = 0x40;
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
         },
         straight(9, 5)},
        {"the partner's play, the partner near control: pass", [](RolePosition& p) {
             p.plan(kAfterFarmer).appendStraight(5, 9);
             p.e.ai().lastMoverSeat = 1;
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
             p.e.ai().beforeLandlordDuelTable[0] = 3;
         },
         {}},
        {"the partner's play, the partner's totals below 3 exchanges: pass", [](RolePosition& p) {
             p.plan(kAfterFarmer).appendStraight(5, 9);
             p.e.ai().lastMoverSeat = 1;
             p.e.ai().beforeLandlordDuelTable[0] = 2;
         },
         {}},
        {"the partner's play, its own totals more than the partner's + 1: pass", [](RolePosition& p) {
             p.plan(kAfterFarmer).appendStraight(5, 9);
             p.e.ai().lastMoverSeat = 1;
             p.e.ai().beforeLandlordDuelTable[0] = 3;
             p.e.ai().afterLandlordDuelTable[0] = 5;
         },
         {}},
        {"the partner's play, its own totals at the partner's + 1: equal", [](RolePosition& p) {
             p.plan(kAfterFarmer).appendStraight(5, 9);
             p.e.ai().lastMoverSeat = 1;
             p.e.ai().beforeLandlordDuelTable[0] = 3;
             p.e.ai().afterLandlordDuelTable[0] = 4;
         },
         straight(9, 5)},
        {"the partner's play, no equal straight: pass, never a cut", [](RolePosition& p) {
             p.plan(kAfterFarmer).appendStraight(6, 10);
             p.e.ai().lastMoverSeat = 1;
             p.e.ai().beforeLandlordDuelTable[0] = 3;
         },
         {}},
        {"the landlord's play: equal", [](RolePosition& p) { p.plan(kAfterFarmer).appendStraight(5, 9); },
         straight(9, 5)},
        {"the landlord's play: a 5-pair line as a straight", [](RolePosition& p) {
             p.plan(kAfterFarmer).append(hr::kPairLine5, 10);
         },
         straight(10, 5)},
        {"the partner's inventory can take it: pass", [](RolePosition& p) {
             p.plan(kAfterFarmer).appendStraight(7, 12);
             p.recs(kBeforeFarmer)[3]->appendStraight(5, 9);
         },
         {}},
        {"the partner's inventory only beyond its first three straights: cut", [](RolePosition& p) {
             p.plan(kAfterFarmer).appendStraight(7, 12);
             HandRecord& b3 = *p.recs(kBeforeFarmer)[3];
             b3.appendStraight(5, 6);
             b3.appendStraight(5, 7);
             b3.appendStraight(4, 9);
             b3.appendStraight(5, 9);
         },
         straight(12, 5)},
        {"nothing in the plan, the landlord open: pass", [](RolePosition& p) {
             p.recs(kAfterFarmer)[3]->appendStraight(7, 12);
         },
         {}},
        {"nothing in the plan, the landlord near control: cut from the inventory", [](RolePosition& p) {
             p.recs(kAfterFarmer)[3]->appendStraight(7, 12);
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         straight(12, 5)},
    };
    runFarmerRows(*this, kAfterFarmer, rows, afterFarmerFollowStraight);
}

}  // namespace
