// Follows of a single, rule by rule, on positions written into the work area.
#include "FollowRoutines.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gameai;
using enginetest::RolePosition;

namespace {

using Keys = std::vector<uint8_t>;
using FollowSingleTable = RolePosition;

struct Row {
    const char* rule;
    void (*setup)(RolePosition&);
    Keys keys;  // empty: a pass
};

// The landlord at its last play, the single Q, which no farmer tops, beside
// the bomb 10 that no farmer tops either; the after-farmer's single 5 is on
// the table.
void landlordLastPlay(RolePosition& p) {
    p.hand(kLandlord, 0, {10});
    p.plan(kLandlord).append(hr::kSingles, 12);
    uint8_t* safe = p.e.ai().landlordSafeSingles;
    safe[0] = 1, safe[2] = 12;
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 3);
    p.e.ai().lastMoverSeat = 1;
    p.e.ai().lastPlayKey = 5;
}

TEST_F(FollowSingleTable, LandlordInControlAtItsLastPlay) {
    const Row rows[] = {
        {"both farmers still playing: its safe single", [](RolePosition&) {}, {12}},
        {"the after-farmer without plays: the bomb first", [](RolePosition& p) { p.hand(kAfterFarmer, 0, {9}); },
         {10, 10, 10, 10}},
        {"the before-farmer without plays: the bomb first", [](RolePosition& p) { p.hand(kBeforeFarmer, 0, {9}); },
         {10, 10, 10, 10}},
    };
    for (const Row& row : rows) {
        reset();
        landlordLastPlay(*this);
        row.setup(*this);
        landlordFollowSingleInControl(e);
        EXPECT_EQ(written(), row.keys) << row.rule;
    }
}

// The landlord's single 9; the after-farmer holds the single 3 and a pair of
// 2s; the before-farmer three singles up to the K, its card list three cards.
void afterFarmerAgainstNine(RolePosition& p) {
    p.hand(kLandlord, 3);
    p.hand(kAfterFarmer, 1);
    p.plan(kAfterFarmer).append(hr::kPairs, 15);
    p.hand(kBeforeFarmer, 0);
    for (uint8_t s : {3, 4, 13}) p.plan(kBeforeFarmer).append(hr::kSingles, s);
    AIObject& ai = p.e.ai();
    ai.beforeLandlordCardCount = 3;
    p.e.beforeLandlordCards[0] = 0x03;
    p.e.beforeLandlordCards[2] = 0x0D;
    ai.lastMoverSeat = 2;
    ai.lastPlayKey = 9;
}

TEST_F(FollowSingleTable, AfterFarmerBreaksHighOnThePartnersCardByte) {
    const Row rows[] = {
        // The byte 0x14 is above the key 9 though its rank is not: no early
        // break, and the partner's K takes the lead.
        {"a low card of the second suit", [](RolePosition& p) { p.e.beforeLandlordCards[1] = 0x14; }, {}},
        {"a low card of the first suit", [](RolePosition& p) { p.e.beforeLandlordCards[1] = 0x04; }, {15}},
    };
    for (const Row& row : rows) {
        reset();
        afterFarmerAgainstNine(*this);
        row.setup(*this);
        afterFarmerFollowSingle(e);
        EXPECT_EQ(written(), row.keys) << row.rule;
    }
}

// The landlord in control (outlook byte 1 at 0x80) with two plays, the single
// 6 and a pair of As, holding the top single A; no farmer watch is set and the
// after-farmer's 5 is on the table.
void landlordInControlWithTopSingle(RolePosition& p) {
    p.hand(kLandlord, 0);
    p.plan(kLandlord).append(hr::kSingles, 6);
    p.plan(kLandlord).append(hr::kPairs, 14);
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 3);
    AIObject& ai = p.e.ai();
    ai.landlordOutlook[1] = 0x80;
    ai.landlordHoldsTopSingle = 14;
    ai.lastMoverSeat = 1;
    ai.lastPlayKey = 5;
}

TEST_F(FollowSingleTable, LandlordInControlKeepsItsTopSingle) {
    const Row rows[] = {
        {"no farmer holds a top single: the plan's single beats", [](RolePosition&) {}, {6}},
        {"a farmer holds a top single: the landlord's top single",
         [](RolePosition& p) { p.e.ai().beforeLandlordTopSingle = 13; }, {14}},
    };
    for (const Row& row : rows) {
        reset();
        landlordInControlWithTopSingle(*this);
        row.setup(*this);
        landlordFollowSingleInControl(e);
        EXPECT_EQ(written(), row.keys) << row.rule;
    }
}

// The same landlord in control, now with the farmers' top single k at the 5
// that is on the table, its pair lowered to the Ks so that its top single A is
// neither its highest single nor its highest pair.
void landlordInControlWithFarmerKey(RolePosition& p) {
    landlordInControlWithTopSingle(p);
    HandRecord& l = p.plan(kLandlord);
    l.clear();
    l.append(hr::kSingles, 6);
    l.append(hr::kPairs, 13);
    p.e.ai().farmerTopSingle = 5;
}

TEST_F(FollowSingleTable, LandlordInControlWithTheFarmersKeySet) {
    const Row rows[] = {
        {"no farmer holds a top single: the top single stays, the plan's single beats", [](RolePosition&) {}, {6}},
        {"the after-farmer holds a top single: the landlord's top single",
         [](RolePosition& p) { p.e.ai().afterLandlordTopSingle = 13; }, {14}},
        {"the before-farmer holds a top single: the landlord's top single",
         [](RolePosition& p) { p.e.ai().beforeLandlordTopSingle = 13; }, {14}},
    };
    for (const Row& row : rows) {
        reset();
        landlordInControlWithFarmerKey(*this);
        row.setup(*this);
        landlordFollowSingleInControl(e);
        EXPECT_EQ(written(), row.keys) << row.rule;
    }
}

// The before-farmer aiming to keep its singles above the target 10, the 5 on
// the table; the landlord at 5 cards (no random step), the lowest single it
// let pass the J, no landlord top single.
constexpr uint8_t kTarget = 10;

void beforeFarmerAimingAboveTen(RolePosition& p, const Keys& singles) {
    p.hand(kLandlord, 3);
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 0);
    for (uint8_t s : singles) p.plan(kBeforeFarmer).append(hr::kSingles, s);
    AIObject& ai = p.e.ai();
    ai.landlordCardCount = 5;
    ai.landlordPassedSingle = 11;
    ai.lastMoverSeat = 1;
    ai.lastPlayKey = 5;
}

TEST_F(FollowSingleTable, BeforeFarmerBeatsFromLowUpToATwoOnlyWhenTheLandlordIsStrong) {
    const Row rows[] = {
        {"landlord outlook byte 1 set: its 2 is in reach",
         [](RolePosition& p) { p.e.ai().landlordOutlook[1] = 0x40; }, {15}},
        {"landlord outlook byte 1 clear, byte 2 set: its 2 is kept",
         [](RolePosition& p) { p.e.ai().landlordOutlook[2] = 0x40; }, {}},
    };
    for (const Row& row : rows) {
        reset();
        beforeFarmerAimingAboveTen(*this, {15});
        row.setup(*this);
        EXPECT_EQ(beforeFarmerBeatFromLow(e, kTarget), !row.keys.empty()) << row.rule;
        EXPECT_EQ(written(), row.keys) << row.rule;
    }
}

TEST_F(FollowSingleTable, BeforeFarmerAnswersItsPartnersLowSingle) {
    struct PartnerRow {
        const char* rule;
        Keys singles;
        Keys keys;
    };
    const PartnerRow rows[] = {
        {"a single from the target up: the beat from low plays it", {7, 12, 13}, {12}},
        {"nothing from the target up: the lowest single under a 2", {7}, {7}},
    };
    for (const PartnerRow& row : rows) {
        reset();
        beforeFarmerAimingAboveTen(*this, row.singles);
        beforeFarmerAnswerPartnerSingle(e, kTarget);
        EXPECT_EQ(written(), row.keys) << row.rule;
    }
}

// The after-farmer's rec4 holds the triple 8 and the pairs a row names; the
// 5 is on the table.
TEST_F(FollowSingleTable, AfterFarmerTakesACardFromATripleInARun) {
    struct RunRow {
        const char* rule;
        Keys pairs;
        Keys keys;
    };
    const RunRow rows[] = {
        {"the two pairs below it", {6, 7}, {8}},
        {"a pair on each side", {7, 9}, {8}},
        {"without the pair below, the two pairs above", {9, 10}, {8}},
        {"without the pair below, only the pair above", {9}, {}},
        {"the pair below and a pair two above", {7, 10}, {}},
        {"a lone triple", {}, {}},
    };
    for (const RunRow& row : rows) {
        reset();
        hand(kLandlord, 3);
        hand(kBeforeFarmer, 3);
        hand(kAfterFarmer, 0);
        HandRecord& r = *recs(kAfterFarmer)[4];
        r.append(hr::kTriples, 8);
        for (uint8_t q : row.pairs) r.append(hr::kPairs, q);
        e.ai().lastMoverSeat = 2;
        e.ai().lastPlayKey = 5;
        EXPECT_EQ(afterFarmerSingleFromTripleRun(e), !row.keys.empty()) << row.rule;
        EXPECT_EQ(written(), row.keys) << row.rule;
    }
}

// The before-farmer's single, the before-farmer in control (outlook byte 1 at
// 0x80); the landlord's plan holds the singles 3 and 4 below it and what a row
// adds; no top single or top pair is held.
void landlordAgainstTheBeforeFarmersSingle(RolePosition& p) {
    p.hand(kLandlord, 2);
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 3);
    p.e.ai().beforeFarmerOutlook[1] = 0x80;
    p.e.ai().lastMoverSeat = 2;
}

TEST_F(FollowSingleTable, LandlordAgainstTheBeforeFarmerInControl) {
    const Row rows[] = {
        {"its 2 as a single over the 10", [](RolePosition& p) {
             HandRecord& l = p.plan(kLandlord);
             l.append(hr::kSingles, 15);
             l.append(hr::kPairs, 5);
             p.e.ai().lastPlayKey = 10;
         },
         {15}},
        {"armed, no single beats the 10: a card of its triple of 2s", [](RolePosition& p) {
             p.hand(kLandlord, 2, {12});
             p.plan(kLandlord).append(hr::kTriples, 15);
             p.e.ai().lastPlayKey = 10;
         },
         {15}},
        {"the rocket and one triple, no single beats the 8: a card of its pair of 9s", [](RolePosition& p) {
             p.hand(kLandlord, 2, {}, true);
             HandRecord& l = p.plan(kLandlord);
             l.append(hr::kPairs, 9);
             l.append(hr::kTriples, 6);
             p.e.ai().lastPlayKey = 8;
         },
         {9}},
    };
    for (const Row& row : rows) {
        reset();
        landlordAgainstTheBeforeFarmersSingle(*this);
        row.setup(*this);
        landlordFollowSingle(e);
        EXPECT_EQ(written(), row.keys) << row.rule;
    }
}

}  // namespace
