// Bomb decisions, the single from the top groups and lead pickers on positions
// loaded by a real play choice and then adjusted where a case needs it.
#include "BombDecisions.h"
#include "EngineNotation.h"
#include "LeadPickers.h"
#include "PlayBufferWriter.h"
#include "PlanAnalysis.h"
#include "PlayChoice.h"
#include "RuleEngineState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace gameai;
using enginetest::cards;

namespace {

class EnginePickers : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(createAIObject(e), 1); }

    // Loads a lead position with this seat as the landlord; next seat is the
    // after-farmer, previous seat the before-farmer.
    void load(const std::string& landlord, const std::string& after, const std::string& before) {
        const auto mine = cards(landlord), next = cards(after), prev = cards(before);
        OutCardsRequest q{};
        q.myCards = mine.data();
        q.myCount = static_cast<uint8_t>(mine.size());
        q.nextSeatCards = next.data();
        q.nextSeatCount = static_cast<uint8_t>(next.size());
        q.prevSeatCards = prev.data();
        q.prevSeatCount = static_cast<uint8_t>(prev.size());
        q.landlordPassedSingle = 111;
        uint8_t out[20];
        uint8_t count = 0;
        ASSERT_TRUE(chooseOutCards(e, q, out, &count));
        clearPlayBuffer(e);
    }
    std::vector<uint8_t> written() const {
        return std::vector<uint8_t>(e.playBuffer, e.playBuffer + playKeyCount(e));
    }

    RuleEngineState e;
};

TEST_F(EnginePickers, LandlordWithOneBombWaitsForFarmersFarFromTheEnd) {
    struct Case {
        const char* before;
        uint8_t randomBit;
        bool bombs;
    };
    const Case cases[] = {
        {"J K", 0, false},      // the before-farmer needs only 2 plays
        {"J K A", 0, true},     // both need 3
        {"J K A", 1, false},    // the random bit asks for 4
        {"5 J K A", 1, true},
    };
    for (const Case& c : cases) {
        load("7777 3 5 9", "8 T Q 4", c.before);
        e.ai().landlordOutlook[2] = 0x40;
        e.ai().randomRegister[0] = c.randomBit;
        EXPECT_EQ(landlordShouldBomb(e), c.bombs) << c.before << " bit " << int(c.randomBit);
    }
}

TEST_F(EnginePickers, SingleFromTopGroups) {
    load("3", "4", "5");
    HandRecord r{};
    r.clear();
    r.append(hr::kBombs, 15);
    r.append(hr::kRocket, kEngineSmallJoker);
    e.ai().lastPlayKey = 13;
    ASSERT_TRUE(singleFromTopGroups(e, r));
    EXPECT_EQ(written(), std::vector<uint8_t>{15});
    e.ai().lastPlayKey = 15;
    ASSERT_TRUE(singleFromTopGroups(e, r));
    EXPECT_EQ(written(), std::vector<uint8_t>{kEngineSmallJoker});
    r.bytes[hr::kRocket.offset] = 0;
    EXPECT_FALSE(singleFromTopGroups(e, r));
}

TEST_F(EnginePickers, LeadPickerEdgeCases) {
    load("3 5 7 9 J", "44 66", "88 TT");
    HandRecord& plan = *e.landlordRec[1];
    // Two straights: the longer leads; on equal length the first.
    plan.clear();
    plan.appendStraight(5, 7);
    plan.appendStraight(6, 12);
    ASSERT_TRUE(leadStraightOpen(e, 0, 0));
    EXPECT_EQ(written(), (std::vector<uint8_t>{12, 11, 10, 9, 8, 7}));
    plan.setStraight(2, 5, 12);
    ASSERT_TRUE(leadStraightOpen(e, 0, 0));
    EXPECT_EQ(written(), (std::vector<uint8_t>{7, 6, 5, 4, 3}));

    // A high 6-pair line: refused by the careful open pass, led by the forced one.
    plan.clear();
    plan.append(hr::kPairLine6, 13);
    clearPlayBuffer(e);
    EXPECT_FALSE(leadPairLine6(e, plan, 0, 0));
    EXPECT_TRUE(playBufferEmpty(e));
    ASSERT_TRUE(leadPairLine6(e, plan, 1, 0));
    EXPECT_EQ(written().size(), 12u);
    EXPECT_TRUE(leadPairLine6(e, plan, 0, 64));

    // Bombs: the lowest bomb, else the rocket, else nothing.
    plan.clear();
    EXPECT_FALSE(leadBombOf(e, plan));
    plan.append(hr::kRocket, kEngineSmallJoker);
    ASSERT_TRUE(leadBombOf(e, plan));
    EXPECT_EQ(written(), (std::vector<uint8_t>{kEngineSmallJoker, kEngineBigJoker}));
    plan.append(hr::kBombs, 6);
    plan.append(hr::kBombs, 9);
    ASSERT_TRUE(leadBombOf(e, plan));
    EXPECT_EQ(written(), (std::vector<uint8_t>{6, 6, 6, 6}));
}

// With a single and a pair kicker reserved and a 2 as the lowest single, the
// lowest pair replaces the 2 only while it lies below the first safe pair; an
// empty safe list reads its first rank as 0, so the 2 goes.
TEST_F(EnginePickers, TripleKickerKeepsTheTwoUnlessThePairIsBelowTheFirstSafePair) {
    struct Case {
        const char* name;
        std::vector<uint8_t> safePairs;  // count, then the ranks from the second slot on
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {"no safe pairs", {}, {5, 5, 5, 15}},
        {"the 6s are safe", {2, 0, 6, 9}, {5, 5, 5, 15}},
        {"only the 9s are safe", {1, 0, 9}, {5, 5, 5, 6, 6}},
    };
    for (const Case& c : cases) {
        load("555 66 2", "77 88 A", "99 TT K");
        AIObject& ai = e.ai();
        HandRecord& plan = *e.landlordRec[1];
        plan.clear();
        plan.append(hr::kTriples, 5);
        plan.append(hr::kSingles, 15);
        plan.append(hr::kPairs, 6);
        plan.append(hr::kPairs, 9);
        ai.landlordSingleKickers = 1;
        ai.landlordPairKickers = 1;
        std::fill(ai.landlordSafePairs, ai.landlordSafePairs + 16, 0);
        std::copy(c.safePairs.begin(), c.safePairs.end(), ai.landlordSafePairs);
        clearPlayBuffer(e);
        ASSERT_TRUE(leadSmallestTriple(e, 0)) << c.name;
        EXPECT_EQ(written(), c.expected) << c.name;
    }
}

TEST_F(EnginePickers, KickerReservationWithoutTriplesOnlyBuildsSafeLists) {
    load("3 A", "K Q", "J 9");
    reserveRoleKickers(e, 0);
    const AIObject& ai = e.ai();
    EXPECT_EQ(ai.landlordSingleKickers, 0);
    EXPECT_EQ(ai.landlordPairKickers, 0);
    ASSERT_EQ(ai.landlordSafeSingles[0], 1);  // only the A is above every farmer single
    EXPECT_EQ(ai.landlordSafeSingles[2], 14);
}

TEST_F(EnginePickers, StraightExtension) {
    load("3 5 7 9 J", "44 66", "88 TT");
    HandRecord& plan = *e.landlordRec[1];
    uint8_t* duel = e.ai().landlordDuelTable;

    // A pair 8 next to the straight 3-7 extends it to 3-8 and leaves a single 8.
    plan.clear();
    plan.appendStraight(5, 7);
    plan.append(hr::kPairs, 8);
    plan.append(hr::kPairs, 12);
    plan.append(hr::kSingles, 15);
    std::fill(duel, duel + 30, 0);
    duel[3 + 3 * 1] = 1;  // pairs: one lost lead, no top play
    e.ai().landlordHoldsTopPair = 12;
    extendRoleStraights(e, 0);
    EXPECT_EQ(plan.straightLength(1), 6);
    EXPECT_EQ(plan.straightTop(1), 8);
    EXPECT_EQ(plan.pairCount(), 1);
    EXPECT_EQ(plan.first(hr::kSingles), 8);

    // A single 8 inside the straight 3-A splits it; a single 9 does not.
    struct Case {
        uint8_t single;
        bool splits;
    };
    for (const Case& c : {Case{8, true}, Case{9, false}}) {
        plan.clear();
        plan.appendStraight(12, 14);
        plan.append(hr::kSingles, c.single);
        std::fill(duel, duel + 30, 0);
        duel[3] = 1;  // singles: one lost lead
        extendRoleStraights(e, 0);
        if (c.splits) {
            ASSERT_EQ(plan.straightCount(), 2) << int(c.single);
            EXPECT_EQ(plan.straightTop(1), 8);
            EXPECT_EQ(plan.straightLength(1), 6);
            EXPECT_EQ(plan.straightTop(2), 14);
            EXPECT_EQ(plan.straightLength(2), 7);
            EXPECT_EQ(plan.singleCount(), 0);
        } else {
            EXPECT_EQ(plan.straightCount(), 1) << int(c.single);
            EXPECT_EQ(plan.singleCount(), 1);
        }
    }
}

}  // namespace
