// More answers to plays built from triples and fours, one row per rule: the
// position that reaches the rule and the answer (the keys written; none is a
// pass). Rows that answer with a bomb set the facts that make the role's own
// bomb decision bomb.
#include "EnginePlayClassifier.h"
#include "FollowRoutines.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gameai;
using enginetest::RolePosition;

namespace {

using Keys = std::vector<uint8_t>;

struct Row {
    const char* rule;
    enginetest::Setup setup;
    Keys answer;
};

Keys same(int rank, int n) { return Keys(static_cast<size_t>(n), static_cast<uint8_t>(rank)); }

template <typename Follow, size_t N>
void runRows(RolePosition& p, enginetest::Setup base, const Row (&rows)[N], Follow follow) {
    for (const Row& row : rows) {
        p.reset();
        base(p);
        row.setup(p);
        follow(p.e);
        EXPECT_EQ(p.written(), row.answer) << row.rule;
    }
}

// ---- the after-farmer's feed-then-bomb against 11, 13 and 16 ---------------

// The after-farmer with three plays and the bomb 9; the landlord with four
// plays and no bomb; the before-farmer at its last single A (one card), which
// the after-farmer's spare single 5 feeds. The play is the partner's.
void feedThenBombBase(RolePosition& p) {
    p.hand(kAfterFarmer, 3, {9});
    p.hand(kLandlord, 4);
    p.hand(kBeforeFarmer, 0);
    p.plan(kBeforeFarmer).append(hr::kSingles, 14);
    p.recs(kAfterFarmer)[2]->append(hr::kSingles, 5);
    AIObject& ai = p.e.ai();
    ai.beforeLandlordCardCount = 1;
    ai.lastMoverSeat = 1;
    ai.lastPlayKey = 7;
}

// Its bomb now answers true on the landlord's play with its byte 2 and the
// landlord's one-card key.
void bombNowWouldBomb(RolePosition& p) {
    p.e.ai().afterFarmerOutlook[2] = 0x40;
    p.e.ai().landlordTopSingle = 5;
}

const Row kFeedThenBombRows[] = {
    {"a feed for the partner at its last play: its bomb to take the lead", enginetest::noChange, same(9, 4)},
    {"the partner holding two cards: still its bomb",
     [](RolePosition& p) { p.e.ai().beforeLandlordCardCount = 2; }, same(9, 4)},
    {"the partner holding three cards: pass", [](RolePosition& p) { p.e.ai().beforeLandlordCardCount = 3; }, {}},
    {"the partner at two plays: pass", [](RolePosition& p) {
         p.plan(kBeforeFarmer).append(hr::kSingles, 13);
     },
     {}},
    {"no feed (the partner's single below its own): pass", [](RolePosition& p) {
         p.plan(kBeforeFarmer).clear();
         p.plan(kBeforeFarmer).append(hr::kSingles, 4);
     },
     {}},
    {"the landlord near control and its bombs toppable: the feed is cleared, a pass", [](RolePosition& p) {
         p.hand(kLandlord, 4, {10});
         p.e.ai().landlordOutlook[1] = 0x40;
     },
     {}},
    {"the landlord near control, its bombs on top: its bomb", [](RolePosition& p) {
         p.e.ai().landlordOutlook[1] = 0x40;
     },
     same(9, 4)},
    {"the landlord open, its bombs toppable: its bomb", [](RolePosition& p) { p.hand(kLandlord, 4, {10}); },
     same(9, 4)},
    {"no feed, its last play: its bomb now", [](RolePosition& p) {
         p.plan(kBeforeFarmer).append(hr::kSingles, 13);
         p.hand(kAfterFarmer, 1, {9});
     },
     same(9, 4)},
    {"no feed, the landlord's play: its bomb now", [](RolePosition& p) {
         p.plan(kBeforeFarmer).append(hr::kSingles, 13);
         p.e.ai().lastMoverSeat = 2;
         bombNowWouldBomb(p);
     },
     same(9, 4)},
    {"no feed, the partner's play, more plays: pass", [](RolePosition& p) {
         p.plan(kBeforeFarmer).append(hr::kSingles, 13);
         bombNowWouldBomb(p);
     },
     {}},
};

using AfterFarmerFeedThenBombTable = RolePosition;

TEST_F(AfterFarmerFeedThenBombTable, FourWithTwoPairs) {
    runRows(*this, feedThenBombBase, kFeedThenBombRows, followRoutineOf(EPT_FOUR_TWO_PAIRS, kAfterFarmer));
}

TEST_F(AfterFarmerFeedThenBombTable, FourTriples) {
    runRows(*this, feedThenBombBase, kFeedThenBombRows, followRoutineOf(EPT_TRIPLE_LINE4, kAfterFarmer));
}

TEST_F(AfterFarmerFeedThenBombTable, FourTriplesWithPairs) {
    runRows(*this, feedThenBombBase, kFeedThenBombRows, followRoutineOf(EPT_TRIPLE_LINE4_PAIRS, kAfterFarmer));
}

}  // namespace
