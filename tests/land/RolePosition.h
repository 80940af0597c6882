// A decision position written straight into the work area: each role's five
// records, the outlooks, duel tables, top holders and one-card keys, so that a
// table row sets exactly the facts its rule reads and nothing else decides.
#pragma once

#include "EngineNotation.h"
#include "PlayBufferWriter.h"
#include "PlayChoice.h"
#include "RoleContext.h"
#include "RuleEngineState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace enginetest {

using namespace gameai;

class RolePosition : public testing::Test {
public:
    void SetUp() override {
        ASSERT_EQ(createAIObject(e), 1);
        // One real choice maps the role views onto the seat records.
        const auto mine = cards("3"), next = cards("4"), prev = cards("5");
        OutCardsRequest q{};
        q.myCards = mine.data();
        q.myCount = 1;
        q.nextSeatCards = next.data();
        q.nextSeatCount = 1;
        q.prevSeatCards = prev.data();
        q.prevSeatCount = 1;
        uint8_t out[20];
        uint8_t count = 0;
        ASSERT_TRUE(chooseOutCards(e, q, out, &count));
        reset();
    }

    // Every fact a decision reads, back to nothing.
    void reset() {
        AIObject& ai = e.ai();
        for (int role = 0; role < 3; ++role)
            for (int k = 0; k < kRecordsPerSeat; ++k) recs(role)[k]->clear();
        for (uint8_t* o : {ai.landlordOutlook, ai.afterFarmerOutlook, ai.beforeFarmerOutlook}) std::memset(o, 0, 3);
        for (uint8_t* d : {ai.landlordDuelTable, ai.afterLandlordDuelTable, ai.beforeLandlordDuelTable})
            std::memset(d, 0, 30);
        ai.landlordHoldsTopSingle = ai.afterLandlordTopSingle = ai.beforeLandlordTopSingle = 0;
        ai.landlordHoldsTopPair = ai.afterLandlordTopPair = ai.beforeLandlordTopPair = 0;
        ai.landlordHoldsTopTriple = ai.afterLandlordTopTriple = ai.beforeLandlordTopTriple = 0;
        ai.farmerTopSingle = ai.farmerLastPair = ai.landlordTopSingle = ai.landlordLastPair = 0;
        ai.landlordSingleKickers = ai.landlordPairKickers = 0;
        ai.afterFarmerSingleKickers = ai.afterFarmerPairKickers = 0;
        ai.beforeFarmerSingleKickers = ai.beforeFarmerPairKickers = 0;
        for (uint8_t* list : {ai.landlordSafeSingles, ai.landlordSafePairs, ai.afterFarmerSafeSingles,
                              ai.afterFarmerSafePairs, ai.beforeFarmerSafeSingles, ai.beforeFarmerSafePairs})
            std::memset(list, 0, 16);
        ai.landlordTwosAsSingles = ai.afterFarmerTwosAsSingles = ai.beforeFarmerTwosAsSingles = 0;
        ai.lastMoverSeat = 0;
        ai.lastPlayKey = 0;
        ai.randomRegister[0] = 0;
        ai.landlordCardCount = ai.afterLandlordCardCount = ai.beforeLandlordCardCount = 17;
        clearPlayBuffer(e);
    }

    HandRecord** recs(int role) {
        return role == kLandlord ? e.landlordRec : role == kAfterFarmer ? e.afterLandlordRec : e.beforeLandlordRec;
    }
    HandRecord& plan(int role) { return *recs(role)[1]; }

    // A role whose plan is `singles` plays (singles from the 3 up), the given
    // four-card bombs and maybe the rocket; its inventory (rec0), working
    // inventory (rec3) and plan copy (rec4) hold the same bombs.
    void hand(int role, int singles, std::initializer_list<uint8_t> bombs = {}, bool rocket = false) {
        for (int k : {0, 1, 3, 4}) {
            HandRecord& r = *recs(role)[k];
            r.clear();
            if (k == 1)
                for (int i = 0; i < singles; ++i) r.append(hr::kSingles, static_cast<uint8_t>(3 + i));
            for (uint8_t b : bombs) r.append(hr::kBombs, b);
            if (rocket) r.append(hr::kRocket, kEngineSmallJoker);
        }
    }

    std::vector<uint8_t> written() const {
        return std::vector<uint8_t>(e.playBuffer, e.playBuffer + playKeyCount(e));
    }

    RuleEngineState e;
};

// A table row: the rule, what it sets on top of the section's base position,
// and whether the decision bombs.
using Setup = void (*)(RolePosition&);
struct DecisionRow {
    const char* rule;
    Setup setup;
    bool bombs;
};

inline void noChange(RolePosition&) {}

// Plan entries and duel-table counts written straight into the work area. A
// nested namespace: argument lookup does not reach it, so a test file that
// keeps helpers of the same names of its own sees no ambiguity.
namespace plan {

inline void singles(RolePosition& p, int role, std::initializer_list<uint8_t> v) {
    for (uint8_t s : v) p.plan(role).append(hr::kSingles, s);
}
inline void pairs(RolePosition& p, int role, std::initializer_list<uint8_t> v) {
    for (uint8_t s : v) p.plan(role).append(hr::kPairs, s);
}
inline void triples(RolePosition& p, int role, std::initializer_list<uint8_t> v) {
    for (uint8_t s : v) p.plan(role).append(hr::kTriples, s);
}
inline uint8_t* duelOf(RolePosition& p, int role) {
    gameai::AIObject& ai = p.e.ai();
    return role == gameai::kLandlord      ? ai.landlordDuelTable
           : role == gameai::kAfterFarmer ? ai.afterLandlordDuelTable
                                          : ai.beforeLandlordDuelTable;
}
inline void exchanges(RolePosition& p, int role, int group, uint8_t n) { duelOf(p, role)[3 + 3 * group] = n; }
inline void topPlays(RolePosition& p, int role, int group, uint8_t n) { duelOf(p, role)[4 + 3 * group] = n; }

}  // namespace plan

// Runs each row from a fresh base, with keys left over in the buffer from an
// earlier step; with emptyOnTrue a true answer must leave the buffer cleared.
template <typename Decide, size_t N>
void runDecisionRows(RolePosition& p, Setup base, const DecisionRow (&rows)[N], Decide decide,
                     bool emptyOnTrue = false) {
    for (const DecisionRow& row : rows) {
        p.reset();
        base(p);
        row.setup(p);
        appendKeys(p.e, 9, 2);
        EXPECT_EQ(decide(p.e), row.bombs) << row.rule;
        if (emptyOnTrue && row.bombs) {
            EXPECT_TRUE(p.written().empty()) << row.rule;
        }
    }
}

}  // namespace enginetest
