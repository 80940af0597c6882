// The landlord's answer to a farmer's pair, rule by rule, on positions written
// into the work area.
#include "FollowRoutines.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace gameai;
using enginetest::RolePosition;

namespace {

using FollowPairTable = RolePosition;

struct Row {
    const char* rule;
    void (*setup)(RolePosition&);
    std::vector<uint8_t> keys;  // empty: a pass
};

// The before-farmer's pair of 6s against a landlord whose plan holds only the
// pair of 4s and no bomb; the before-farmer's outlook byte 1 is set.
void beforeFarmersSixes(RolePosition& p) {
    p.hand(kLandlord, 0);
    p.plan(kLandlord).append(hr::kPairs, 4);
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 3);
    AIObject& ai = p.e.ai();
    ai.beforeFarmerOutlook[1] = 0x40;
    ai.lastMoverSeat = 2;
    ai.lastPlayKey = 6;
}

TEST_F(FollowPairTable, LandlordAgainstTheBeforeFarmer) {
    const Row rows[] = {
        {"nothing in the plan: the plan copy's pair of 2s",
         [](RolePosition& p) { p.recs(kLandlord)[4]->append(hr::kPairs, 15); }, {15, 15}},
        {"the working inventory's pair from the farmers' last pair up",
         [](RolePosition& p) {
             p.e.ai().farmerLastPair = 9;
             p.recs(kLandlord)[3]->append(hr::kPairs, 7);
             p.recs(kLandlord)[3]->append(hr::kPairs, 10);
         },
         {10, 10}},
    };
    for (const Row& row : rows) {
        reset();
        beforeFarmersSixes(*this);
        row.setup(*this);
        landlordFollowPair(e);
        EXPECT_EQ(written(), row.keys) << row.rule;
    }
}

// The after-farmer answering a pair with its plan's pairs `pairs` and one
// single beside them, no bomb; the landlord and the before-farmer with three
// plays each, every outlook byte clear.
void afterFarmerWithPairs(RolePosition& p, std::initializer_list<uint8_t> pairs, uint8_t mover, uint8_t key) {
    p.hand(kLandlord, 3);
    p.hand(kBeforeFarmer, 3);
    p.hand(kAfterFarmer, 1);
    for (uint8_t q : pairs) p.plan(kAfterFarmer).append(hr::kPairs, q);
    p.e.ai().lastMoverSeat = mover;
    p.e.ai().lastPlayKey = key;
}

// The landlord's pair of 5s, the after-farmer holding the 7s and the Ks.
TEST_F(FollowPairTable, AfterFarmerAgainstTheLandlordsPair) {
    const Row rows[] = {
        {"the landlord holds the top pair, the partner still has plays: the lowest pair beats",
         [](RolePosition& p) {
             p.e.ai().landlordHoldsTopPair = 14;
             p.e.ai().afterLandlordTopPair = 13;
         },
         {7, 7}},
        {"the landlord holds the top pair, the partner out with the Qs once fed the 7s: its own top pair",
         [](RolePosition& p) {
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kPairs, 12);
             p.e.ai().landlordHoldsTopPair = 14;
             p.e.ai().afterLandlordTopPair = 13;
         },
         {13, 13}},
        {"no pair beats and the landlord's duel shows 4 exchanges: a pair from the triple",
         [](RolePosition& p) {
             HandRecord& a = p.plan(kAfterFarmer);
             a.clear();
             a.append(hr::kSingles, 3);
             a.append(hr::kTriples, 9);
             p.e.ai().landlordDuelTable[0] = 4;
         },
         {9, 9}},
    };
    for (const Row& row : rows) {
        reset();
        afterFarmerWithPairs(*this, {7, 13}, 2, 5);
        row.setup(*this);
        afterFarmerFollowPair(e);
        EXPECT_EQ(written(), row.keys) << row.rule;
    }
}

// The partner's pair of 5s, the after-farmer holding only the Ks besides two
// singles (three plays); the partner's duel shows 4 exchanges.
TEST_F(FollowPairTable, AfterFarmerAgainstItsPartnersPairWhenThePartnerIsContested) {
    const Row rows[] = {
        {"the landlord's plan has no pair: a low pair below the As", [](RolePosition&) {}, {13, 13}},
        {"the landlord's lowest pair is the 2s: a low pair below the As",
         [](RolePosition& p) { p.plan(kLandlord).append(hr::kPairs, 15); }, {13, 13}},
        {"the landlord holds a lower pair: only a pair below the Qs, none here",
         [](RolePosition& p) { p.plan(kLandlord).append(hr::kPairs, 9); }, {}},
        {"the landlord holds a lower pair: a pair below the Qs",
         [](RolePosition& p) {
             p.plan(kLandlord).append(hr::kPairs, 9);
             HandRecord& a = p.plan(kAfterFarmer);
             a.clear();
             for (uint8_t s : {3, 4}) a.append(hr::kSingles, s);
             for (uint8_t q : {7, 13}) a.append(hr::kPairs, q);
         },
         {7, 7}},
    };
    for (const Row& row : rows) {
        reset();
        afterFarmerWithPairs(*this, {13}, 1, 5);
        plan(kAfterFarmer).append(hr::kSingles, 4);
        e.ai().beforeLandlordDuelTable[0] = 4;
        row.setup(*this);
        afterFarmerFollowPair(e);
        EXPECT_EQ(written(), row.keys) << row.rule;
    }
}

// In control, the partner's pair of 5s against an armed landlord; the
// after-farmer, without bombs, holds the 7s.
TEST_F(FollowPairTable, AfterFarmerInControlAgainstItsPartnerBesideAnArmedLandlord) {
    const Row rows[] = {
        {"the partner with three plays: a pair below the 10s", [](RolePosition&) {}, {7, 7}},
        {"the partner with two plays: pass", [](RolePosition& p) { p.hand(kBeforeFarmer, 2); }, {}},
        {"the partner with two plays, a pair below its top single: that pair",
         [](RolePosition& p) {
             p.hand(kBeforeFarmer, 2);
             p.e.ai().afterLandlordTopSingle = 13;
         },
         {7, 7}},
    };
    for (const Row& row : rows) {
        reset();
        afterFarmerWithPairs(*this, {7}, 1, 5);
        hand(kLandlord, 3, {9});
        row.setup(*this);
        afterFarmerFollowPairInControl(e);
        EXPECT_EQ(written(), row.keys) << row.rule;
    }
}

// In control, the landlord's pair of 3s with its last pair the 10s; the
// after-farmer holds the 4s and the 2s.
TEST_F(FollowPairTable, AfterFarmerInControlAboveTheLandlordsLastPair) {
    const Row rows[] = {
        {"the partner's lowest pair below the 10s: the pair from the 10s up, the 2s",
         [](RolePosition&) {}, {15, 15}},
        {"the partner's lowest pair above the 10s: the lowest pair that beats",
         [](RolePosition& p) { p.recs(kBeforeFarmer)[0]->append(hr::kPairs, 11); }, {4, 4}},
    };
    for (const Row& row : rows) {
        reset();
        afterFarmerWithPairs(*this, {4, 15}, 2, 3);
        e.ai().landlordLastPair = 10;
        row.setup(*this);
        afterFarmerFollowPairInControl(e);
        EXPECT_EQ(written(), row.keys) << row.rule;
    }
}

}  // namespace
