// Answers to lines of triples with and without pair kickers, one row per rule:
// the position that reaches the rule and the answer (the keys written; none
// is a pass). No role holds a bomb, so every bomb decision falls through.
#include "FollowRoutines.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace gameai;
using enginetest::RolePosition;

namespace {

using Keys = std::vector<uint8_t>;

// One rule and its expected play. The setup runs on top of the table's base position, and the
// answer is compared key by key, so the order of the kickers matters as well as their ranks.
struct Row {
    const char* rule;
    enginetest::Setup setup;
    Keys answer;
};

// Triples from `top` down, then each pair kicker twice.
Keys triples(int top, int n, std::initializer_list<int> pairs = {}) {
    // triples(9, 2, {4, 10}) gives 9 9 9 8 8 8 4 4 10 10. The pairs keep the order in which they
    // are passed and are not sorted.
    Keys k;
    for (int r = top; r > top - n; --r) k.insert(k.end(), 3, static_cast<uint8_t>(r));
    for (int p : pairs) k.insert(k.end(), 2, static_cast<uint8_t>(p));
    return k;
}

// The array length N is deduced from the table, so adding a row needs no count to be updated.
template <typename Follow, size_t N>
void runRows(RolePosition& p, enginetest::Setup base, const Row (&rows)[N], Follow follow) {
    for (const Row& row : rows) {
        // The order matters. The setups append to plans, so without the reset a row would inherit
        // the lines of the row before it. The row's setup comes after the base so that it can add
        // to, overwrite or clear what the base placed.
        p.reset();
        base(p);
        row.setup(p);
        follow(p.e);
        // EXPECT_EQ lets the remaining rows run after a mismatch, and the rule text tells which
        // row failed.
        EXPECT_EQ(p.written(), row.answer) << row.rule;
    }
}

// Every role with loose high singles so that no one is near its end; the play
// of the given seat (seen from the answering role) with the given top key.
void playToBeat(RolePosition& p, int mover, int key) {
    // Each role gets four single plays, more than the one or two that rows use to put a role near
    // its end. These singles are also the kickers when a routine needs singles. The positions are
    // not dealt from one deck: all three roles hold the same ranks, and a row may add triples of
    // them too.
    for (int role : {kLandlord, kAfterFarmer, kBeforeFarmer}) {
        p.hand(role, 0);
        for (uint8_t s : {11, 12, 13, 14}) p.plan(role).append(hr::kSingles, s);
    }
    AIObject& ai = p.e.ai();
    // Seats count from the answering role. For the landlord, 1 is the after-farmer and 2 the
    // before-farmer; for the after-farmer, 1 is its partner and 2 the landlord; for the
    // before-farmer, 1 is the landlord and 2 its partner. The same number therefore means a
    // different player in each table.
    ai.lastMoverSeat = static_cast<uint8_t>(mover);
    ai.lastPlayKey = static_cast<uint8_t>(key);
}

HandRecord& landlordPlan(RolePosition& p) { return p.plan(kLandlord); }

using LandlordFollowTripleLine3Table = RolePosition;

// Three triples topped 7 from the after-farmer.
void threeTriplesToBeat(RolePosition& p) { playToBeat(p, 1, 7); }

// A line is stored under its top rank, so kTripleLine3 with 9 stands for the triples 9, 8 and 7.
// The rows that pass sit exactly on the limit, since an answer has to be strictly above the play's
// 7.
TEST_F(LandlordFollowTripleLine3Table, Rules) {
    const Row rows[] = {
        {"its first 3-triple line above the play", [](RolePosition& p) {
             landlordPlan(p).append(hr::kTripleLine3, 9);
         },
         triples(9, 3)},
        {"its first 3-triple line as high as the play: pass", [](RolePosition& p) {
             landlordPlan(p).append(hr::kTripleLine3, 7);
         },
         {}},
        {"a 4-triple line cut to its lower three when top - 1 beats", [](RolePosition& p) {
             // The line is 9, 8, 7, 6. Its top triple is left behind and the lower three, topped 9
             // - 1 = 8, beat the 7.
             landlordPlan(p).append(hr::kTripleLine4, 9);
         },
         triples(8, 3)},
        {"a 4-triple line whose top - 1 does not beat: pass", [](RolePosition& p) {
             // 8 - 1 = 7 only equals the play. The cut is judged by its lower three triples, so
             // the 8 on top does not help.
             landlordPlan(p).append(hr::kTripleLine4, 8);
         },
         {}},
        {"a 5-triple line cut to top - 2 down when that beats", [](RolePosition& p) {
             // The line runs from 10 to 6. Dropping two triples from the top leaves 8, 7, 6, and
             // 10 - 2 = 8 beats the 7.
             landlordPlan(p).append(hr::kTripleLine5, 10);
         },
         triples(8, 3)},
        {"a 5-triple line whose top - 2 does not beat: pass", [](RolePosition& p) {
             landlordPlan(p).append(hr::kTripleLine5, 9);
         },
         {}},
        {"the 3-triple line before a cut 4-triple line", [](RolePosition& p) {
             // The 4-triple line would also beat the play once cut, since 13 - 1 = 12, but the
             // whole 3-triple line comes first and the longer line stays unbroken.
             landlordPlan(p).append(hr::kTripleLine3, 9);
             landlordPlan(p).append(hr::kTripleLine4, 13);
         },
         triples(9, 3)},
    };
    runRows(*this, threeTriplesToBeat, rows, landlordFollowTripleLine3);
}

using LandlordFollowTripleLine3PairsTable = RolePosition;

// The landlord's 3-triple line topped 9 and pairs 3, 4 and 5 against three
// triples topped 7 with three pairs.
void threeTriplesPairsToBeat(RolePosition& p) {
    // This call must come first: it sets every role's hand anew, and the landlord's line and pairs
    // are then added to that plan.
    playToBeat(p, 1, 7);
    landlordPlan(p).append(hr::kTripleLine3, 9);
    for (uint8_t r : {3, 4, 5}) landlordPlan(p).append(hr::kPairs, r);
}

// Both rows hold the same three pairs, so it is the number of pair reservations and not the pairs
// in the plan that allows the kickers.
TEST_F(LandlordFollowTripleLine3PairsTable, Rules) {
    const Row rows[] = {
        {"three pair reservations: its first three pairs",
         [](RolePosition& p) { p.e.ai().landlordPairKickers = 3; }, triples(9, 3, {3, 4, 5})},
        {"fewer than three pair reservations: only a bomb decision, a pass",
         [](RolePosition& p) { p.e.ai().landlordPairKickers = 2; }, {}},
    };
    runRows(*this, threeTriplesPairsToBeat, rows, landlordFollowTripleLine3Pairs);
}

using BeforeFarmerFollowTripleLine3PairsTable = RolePosition;

// The landlord's three triples topped 7 with three pairs; the before-farmer
// answers with its 3-triple line topped 14 (triples A, K, Q) and the pairs a
// row gives it.
void landlordsThreeTriplesPairs(RolePosition& p) {
    playToBeat(p, 1, 7);
    // A line topped 14 is far above the 7, so the triples of the answer never vary and each row is
    // decided by where its three pairs come from.
    p.plan(kBeforeFarmer).append(hr::kTripleLine3, 14);
}

HandRecord& bf(RolePosition& p) { return p.plan(kBeforeFarmer); }

// With three pairs in the plan no line is touched. With fewer, the missing pairs are taken from a
// pair line or a triple, and if three cannot be found the whole answer is dropped, the triples
// included.
TEST_F(BeforeFarmerFollowTripleLine3PairsTable, Rules) {
    const Row rows[] = {
        {"three pairs or more: its first three", [](RolePosition& p) {
             for (uint8_t r : {3, 4, 5, 6}) bf(p).append(hr::kPairs, r);
         },
         triples(14, 3, {3, 4, 5})},
        {"two pairs and a 4-pair line: its lowest pair", [](RolePosition& p) {
             for (uint8_t r : {3, 4}) bf(p).append(hr::kPairs, r);
             // A 4-pair line topped 10 is 10, 9, 8, 7, so its lowest pair is 10 - 3 = 7. Taking
             // that end leaves a line of three pairs.
             bf(p).append(hr::kPairLine4, 10);
         },
         triples(14, 3, {3, 4, 7})},
        {"two pairs and a 5-pair line: its lowest pair", [](RolePosition& p) {
             for (uint8_t r : {3, 4}) bf(p).append(hr::kPairs, r);
             // The lowest pair of five is top - 4, here 10 - 4 = 6.
             bf(p).append(hr::kPairLine5, 10);
         },
         triples(14, 3, {3, 4, 6})},
        {"two pairs and a 6-pair line: its lowest pair", [](RolePosition& p) {
             for (uint8_t r : {3, 4}) bf(p).append(hr::kPairs, r);
             // The lowest pair of six is top - 5, here 11 - 5 = 6.
             bf(p).append(hr::kPairLine6, 11);
         },
         triples(14, 3, {3, 4, 6})},
        {"two pairs and a triple: two of its first triple", [](RolePosition& p) {
             for (uint8_t r : {3, 4}) bf(p).append(hr::kPairs, r);
             // Two triples are given so that the row shows which one is broken: the 6, which comes
             // first, and not the 8.
             bf(p).append(hr::kTriples, 6);
             bf(p).append(hr::kTriples, 8);
         },
         triples(14, 3, {3, 4, 6})},
        {"two pairs above a 3-pair line: the line's three pairs", [](RolePosition& p) {
             // The line is 6, 5, 4. Both loose pairs are above its top, so they are kept and the
             // line goes as a whole, written from the top down.
             for (uint8_t r : {9, 10}) bf(p).append(hr::kPairs, r);
             bf(p).append(hr::kPairLine3, 6);
         },
         triples(14, 3, {6, 5, 4})},
        {"a 3-pair line between the two pairs: the lower pair, t3 - 2, t3 - 1", [](RolePosition& p) {
             // With t3 = 6, the pair 3 is below the line and goes first, followed by 6 - 2 = 4 and
             // 6 - 1 = 5. The loose 10 and the line's own 6 stay in hand.
             for (uint8_t r : {3, 10}) bf(p).append(hr::kPairs, r);
             bf(p).append(hr::kPairLine3, 6);
         },
         triples(14, 3, {3, 4, 5})},
        {"a 3-pair line as high as the higher pair: both pairs and t3 - 2", [](RolePosition& p) {
             // The higher pair, 8, is level with the line's top and not above it, so both loose
             // pairs are used and the line gives just 8 - 2 = 6.
             for (uint8_t r : {3, 8}) bf(p).append(hr::kPairs, r);
             bf(p).append(hr::kPairLine3, 8);
         },
         triples(14, 3, {3, 8, 6})},
        {"no pair: the three pairs of its 3-pair line", [](RolePosition& p) {
             bf(p).append(hr::kPairLine3, 6);
         },
         triples(14, 3, {6, 5, 4})},
        {"no pair, no 3-pair line: top - 1 down of its 4-pair line", [](RolePosition& p) {
             // The line is 10, 9, 8, 7. The pairs 9, 8, 7 are spent and the top pair 10 is what
             // remains.
             bf(p).append(hr::kPairLine4, 10);
         },
         triples(14, 3, {9, 8, 7})},
        {"one pair below a 3-pair line: the pair, t3 - 2, t3 - 1", [](RolePosition& p) {
             // The one loose pair is below the line's top 6, so it goes along with 4 and 5, the
             // same three kickers as when a second pair of 10s is held.
             bf(p).append(hr::kPairs, 3);
             bf(p).append(hr::kPairLine3, 6);
         },
         triples(14, 3, {3, 4, 5})},
        {"one pair above a 3-pair line: the line's three pairs", [](RolePosition& p) {
             bf(p).append(hr::kPairs, 9);
             bf(p).append(hr::kPairLine3, 6);
         },
         triples(14, 3, {6, 5, 4})},
        {"one pair and no 3-pair line: pass", [](RolePosition& p) { bf(p).append(hr::kPairs, 3); }, {}},
    };
    runRows(*this, landlordsThreeTriplesPairs, rows, beforeFarmerFollowTripleLine3Pairs);
}

using LandlordFollowTripleLine2PairsTable = RolePosition;

// Two triples topped 7 with two pairs from the after-farmer; the landlord's
// plan holds the pairs 3 and 4 unless a row leaves it only the 4s.
void twoTriplesPairsToBeat(RolePosition& p) {
    playToBeat(p, 1, 7);
    for (uint8_t r : {3, 4}) landlordPlan(p).append(hr::kPairs, r);
}
// Leaves the plan with one pair, so that a second one has to come from elsewhere. Clearing also
// removes the loose singles of playToBeat, which are put back to keep the landlord far from its
// end.
void onePair(RolePosition& p) {
    HandRecord& l = landlordPlan(p);
    l.clear();
    for (uint8_t s : {11, 12, 13, 14}) l.append(hr::kSingles, s);
    l.append(hr::kPairs, 4);
}

TEST_F(LandlordFollowTripleLine2PairsTable, Rules) {
    const Row rows[] = {
        {"its highest 2-triple line above the play", [](RolePosition& p) {
             // Two lines beat the 7 here, and the answer is the higher one, 12.
             landlordPlan(p).append(hr::kTripleLine2, 9);
             landlordPlan(p).append(hr::kTripleLine2, 12);
         },
         triples(12, 2, {3, 4})},
        {"its highest 2-triple line as high as the play: pass", [](RolePosition& p) {
             landlordPlan(p).append(hr::kTripleLine2, 7);
         },
         {}},
        {"the lower two triples of a 3-triple line when top - 1 beats", [](RolePosition& p) {
             landlordPlan(p).append(hr::kTripleLine3, 9);
         },
         triples(8, 2, {3, 4})},
        {"a 3-triple line whose top - 1 does not beat: pass", [](RolePosition& p) {
             landlordPlan(p).append(hr::kTripleLine3, 8);
         },
         {}},
        {"the lowest two triples of a 4-triple line when top - 2 beats", [](RolePosition& p) {
             // From 10, 9, 8, 7 the two lowest triples are 8 and 7. Their top is 10 - 2 = 8, the
             // smallest that still beats a 7.
             landlordPlan(p).append(hr::kTripleLine4, 10);
         },
         triples(8, 2, {3, 4})},
        {"a 4-triple line whose top - 2 does not beat: pass", [](RolePosition& p) {
             landlordPlan(p).append(hr::kTripleLine4, 9);
         },
         {}},
        {"the lowest two triples of a 5-triple line when top - 3 beats", [](RolePosition& p) {
             // The line runs from 11 to 7, and its two lowest triples are topped 11 - 3 = 8. One
             // rank lower, as in the next row, 10 - 3 = 7 ties and passes.
             landlordPlan(p).append(hr::kTripleLine5, 11);
         },
         triples(8, 2, {3, 4})},
        {"a 5-triple line whose top - 3 does not beat: pass", [](RolePosition& p) {
             landlordPlan(p).append(hr::kTripleLine5, 10);
         },
         {}},
        {"cut from a 3-triple line with a single pair: the pair and two of the line's top", [](RolePosition& p) {
             // Cutting 10, 9, 8 down to 9, 8 frees the triple of 10s, and two of its cards become
             // the second pair after the 4s.
             onePair(p);
             landlordPlan(p).append(hr::kTripleLine3, 10);
         },
         triples(9, 2, {4, 10})},
        {"a 2-triple line with a single pair and nothing else to pair: pass", [](RolePosition& p) {
             onePair(p);
             // A 2-triple line is used up whole and frees no third triple, so the second pair is
             // missing and the line is not played without it.
             landlordPlan(p).append(hr::kTripleLine2, 10);
         },
         {}},
    };
    runRows(*this, twoTriplesPairsToBeat, rows, landlordFollowTripleLine2Pairs);
}

using LandlordFollowTripleLine2Table = RolePosition;

// Two triples topped 7 from the after-farmer; the landlord holds no kicker
// reservation unless a row gives it one.
void twoTriplesToBeat(RolePosition& p) { playToBeat(p, 1, 7); }

// One single and one pair reservation make 2, and 2 + 1 = 3 is more than the two triples of the
// line. With the single alone, as in the first row, 1 + 1 = 2 still fits.
void reserveKickers(RolePosition& p) {
    p.e.ai().landlordSingleKickers = 1;
    p.e.ai().landlordPairKickers = 1;
}

// Puts a farmer at exactly the given number of plays: hand() drops the four singles that
// playToBeat gave it, and each single added from 11 up counts as one play.
void farmerAt(RolePosition& p, int role, int plays) {
    p.hand(role, 0);
    for (int i = 0; i < plays; ++i) p.plan(role).append(hr::kSingles, static_cast<uint8_t>(11 + i));
}

TEST_F(LandlordFollowTripleLine2Table, Rules) {
    const Row rows[] = {
        {"reservations + 1 within its triples: its 2-triple line", [](RolePosition& p) {
             landlordPlan(p).append(hr::kTripleLine2, 9);
             p.e.ai().landlordSingleKickers = 1;
         },
         triples(9, 2)},
        {"reservations + 1 beyond its triples, the after-farmer far from its end: pass", [](RolePosition& p) {
             landlordPlan(p).append(hr::kTripleLine2, 9);
             reserveKickers(p);
         },
         {}},
        {"reservations beyond, the after-farmer at one play: its 2-triple line", [](RolePosition& p) {
             landlordPlan(p).append(hr::kTripleLine2, 9);
             reserveKickers(p);
             // One play left is the limit at which the reservations stop mattering. With two plays
             // left the landlord still passes.
             farmerAt(p, kAfterFarmer, 1);
         },
         triples(9, 2)},
        {"reservations beyond, the after-farmer at two plays: pass", [](RolePosition& p) {
             landlordPlan(p).append(hr::kTripleLine2, 9);
             reserveKickers(p);
             farmerAt(p, kAfterFarmer, 2);
         },
         {}},
        {"reservations beyond, the before-farmer's play at one play: its 2-triple line", [](RolePosition& p) {
             landlordPlan(p).append(hr::kTripleLine2, 9);
             reserveKickers(p);
             // The mover changes together with the farmer that is near its end; the after-farmer
             // keeps its four plays, so the before-farmer's count is what lifts the pass.
             p.e.ai().lastMoverSeat = 2;
             farmerAt(p, kBeforeFarmer, 1);
         },
         triples(9, 2)},
        {"reservations beyond, the before-farmer's play at two plays: pass", [](RolePosition& p) {
             landlordPlan(p).append(hr::kTripleLine2, 9);
             reserveKickers(p);
             p.e.ai().lastMoverSeat = 2;
             farmerAt(p, kBeforeFarmer, 2);
         },
         {}},
        {"the farmer at its end: a 4-triple line's top two before a 3-triple line's", [](RolePosition& p) {
             // The 4-triple line is taken although the 3-triple line is higher, and it gives its
             // top two triples, 10 and 9. With pair kickers the same kind of line is cut from its
             // low end instead.
             landlordPlan(p).append(hr::kTripleLine3, 13);
             landlordPlan(p).append(hr::kTripleLine4, 10);
             farmerAt(p, kAfterFarmer, 1);
         },
         triples(10, 2)},
        {"the farmer at its end, nothing in the plan: its working inventory's 2-triple line", [](RolePosition& p) {
             // Index 3 of the records is the working inventory. The plan holds no triple line in
             // this row, so the answer can come from nowhere else.
             p.recs(kLandlord)[3]->append(hr::kTripleLine2, 10);
             farmerAt(p, kAfterFarmer, 1);
         },
         triples(10, 2)},
    };
    runRows(*this, twoTriplesToBeat, rows, landlordFollowTripleLine2);
}

using LandlordFollowTripleSingleTable = RolePosition;

// A triple of 5s with a single from the after-farmer; the landlord answers
// with its triple of 9s and the kicker a row leaves it.
void tripleSingleToBeat(RolePosition& p) {
    playToBeat(p, 1, 5);
    // Clearing removes the singles of playToBeat, which would otherwise always supply a low kicker
    // and hide the rows about 2s and missing kickers.
    landlordPlan(p).clear();
    landlordPlan(p).append(hr::kTriples, 9);
}

void single(RolePosition& p, uint8_t r) { landlordPlan(p).append(hr::kSingles, r); }
// The per-kind entries of the duel table start at 3 and are three apart, so this is the first
// entry of the block for pairs.
void pairsExchange(RolePosition& p) { p.e.ai().landlordDuelTable[3 + 3 * kDuelPairs] = 1; }

TEST_F(LandlordFollowTripleSingleTable, Rules) {
    const Row rows[] = {
        {"a kicker below the 2s stands", [](RolePosition& p) { single(p, 4), single(p, 13); }, {9, 9, 9, 4}},
        {"no kicker: cleared, and with no bomb a pass", enginetest::noChange, {}},
        {"a kicker of 2s, pairs contested, a pair in the plan: one card of its first pair", [](RolePosition& p) {
             // The 2, rank 15, would be the kicker. A pair is broken instead to save it, and the
             // first pair, 6, is taken rather than the 7.
             single(p, 15), pairsExchange(p);
             landlordPlan(p).append(hr::kPairs, 6);
             landlordPlan(p).append(hr::kPairs, 7);
         },
         {9, 9, 9, 6}},
        {"a kicker of 2s, its outlook set: the 2 stands", [](RolePosition& p) {
             // Everything is as in the row before except the landlord's outlook. Once that is set,
             // the 2 is spent and the pair of 6s stays whole.
             single(p, 15), pairsExchange(p);
             landlordPlan(p).append(hr::kPairs, 6);
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         {9, 9, 9, 15}},
        {"a kicker of 2s, pairs not contested: the 2 stands", [](RolePosition& p) {
             single(p, 15);
             landlordPlan(p).append(hr::kPairs, 6);
         },
         {9, 9, 9, 15}},
    };
    runRows(*this, tripleSingleToBeat, rows, landlordFollowTripleSingle);
}

using LandlordFollowTriplePairTable = RolePosition;

// A triple of 5s with a pair from the after-farmer; the landlord answers with
// its triple of 9s (or a row's lower triple) and the pair a row leaves it.
void triplePairToBeat(RolePosition& p) { tripleSingleToBeat(p); }

void pairs(RolePosition& p, std::initializer_list<uint8_t> rs) {
    for (uint8_t r : rs) landlordPlan(p).append(hr::kPairs, r);
}

// Pairs of 2s kept for themselves: no pair reservation, a single one, no bomb.
void keepTwos(RolePosition& p) {
    // The pair of 2s is the plan's only pair, so a routine that keeps it has to look further. The
    // singles 13 and 14 go back in because the base cleared the plan.
    pairs(p, {15});
    p.e.ai().landlordSingleKickers = 1;
    single(p, 13), single(p, 14);
}

// A loose pair comes first unless it is a pair of 2s worth keeping, then the low end of a pair
// line, then another triple. Whatever the source, the pair never has the rank of the answering
// triple.
TEST_F(LandlordFollowTriplePairTable, Rules) {
    const Row rows[] = {
        {"its first pair", [](RolePosition& p) { pairs(p, {4, 6}); }, {9, 9, 9, 4, 4}},
        {"its second pair when the first is the triple's rank", [](RolePosition& p) { pairs(p, {9, 12}); },
         {9, 9, 9, 12, 12}},
        {"2s kept, a pair reservation: the 2s after all", [](RolePosition& p) {
             keepTwos(p);
             p.e.ai().landlordPairKickers = 1;
         },
         {9, 9, 9, 15, 15}},
        {"2s kept: the lowest pair of a 4-pair line", [](RolePosition& p) {
             keepTwos(p);
             // The lowest pair of the line is 8 - 3 = 5, and using it lets the 2s stay in hand.
             landlordPlan(p).append(hr::kPairLine4, 8);
         },
         {9, 9, 9, 5, 5}},
        {"no pairs: the lowest pair of a 4-pair line, one higher at the triple's rank", [](RolePosition& p) {
             // The line is 12, 11, 10, 9. Its lowest pair has the rank of the triple, so the next
             // one up, 10, is used.
             landlordPlan(p).append(hr::kPairLine4, 12);
         },
         {9, 9, 9, 10, 10}},
        {"no pairs: the lowest pair of a 5-pair line", [](RolePosition& p) {
             // 10 - 4 = 6 is the lowest of five pairs; for six pairs topped 12, as in the next
             // row, it is 12 - 5 = 7.
             landlordPlan(p).append(hr::kPairLine5, 10);
         },
         {9, 9, 9, 6, 6}},
        {"no pairs: the lowest pair of a 6-pair line", [](RolePosition& p) {
             landlordPlan(p).append(hr::kPairLine6, 12);
         },
         {9, 9, 9, 7, 7}},
        {"2s kept, a farmer's triple above, singles contested: the bare triple", [](RolePosition& p) {
             keepTwos(p);
             p.e.ai().afterLandlordTopTriple = 12;
             p.e.ai().landlordHoldsTopSingle = 15;
         },
         {9, 9, 9}},
        {"2s kept, no farmer triple above: the 2s", [](RolePosition& p) {
             keepTwos(p);
             // The farmer's triple of 9s is level with the landlord's own and not above it, so the
             // 2s are no longer held back.
             p.e.ai().afterLandlordTopTriple = 9;
             p.e.ai().landlordHoldsTopSingle = 15;
         },
         {9, 9, 9, 15, 15}},
        {"2s kept, a farmer's triple above, singles not contested: the 2s", [](RolePosition& p) {
             keepTwos(p);
             // A triple of 12s is above the 9s, but this row sets no top single for the landlord,
             // and without that the 2s are played.
             p.e.ai().beforeLandlordTopTriple = 12;
         },
         {9, 9, 9, 15, 15}},
        {"no pairs, a higher other triple: it becomes the triple, the lower one the pair", [](RolePosition& p) {
             // The base's triple of 9s is cleared so that just the 6s and 12s are left. Both beat
             // the 5, and the higher one leads while the lower one is broken for its pair.
             landlordPlan(p).clear();
             landlordPlan(p).append(hr::kTriples, 6);
             landlordPlan(p).append(hr::kTriples, 12);
         },
         {12, 12, 12, 6, 6}},
        {"no pairs, a lower other triple: two of its cards", [](RolePosition& p) {
             // Raising the play to 7 means the 6s can no longer answer. The 9s do, and two of the
             // 6s go with them. The plan is rebuilt to have the 6s ahead of the 9s.
             p.e.ai().lastPlayKey = 7;
             landlordPlan(p).clear();
             landlordPlan(p).append(hr::kTriples, 6);
             landlordPlan(p).append(hr::kTriples, 9);
         },
         {9, 9, 9, 6, 6}},
        {"nothing to pair: a pass", enginetest::noChange, {}},
    };
    runRows(*this, triplePairToBeat, rows, landlordFollowTriplePair);
}

using LandlordFollowTripleLine2SinglesTable = RolePosition;

// Two triples topped 7 with two singles from the after-farmer; the landlord's
// 2-triple line topped 9 and the singles a row gives it.
void twoTriplesSinglesToBeat(RolePosition& p) {
    playToBeat(p, 1, 7);
    landlordPlan(p).clear();
    landlordPlan(p).append(hr::kTripleLine2, 9);
}

// Each triple needs its own single. When the kickers cannot be completed the triples are withdrawn
// as well, so the result is an empty play and not a bare line.
TEST_F(LandlordFollowTripleLine2SinglesTable, Rules) {
    const Row rows[] = {
        {"two kickers, one window further each", [](RolePosition& p) { single(p, 4), single(p, 5); },
         {9, 9, 9, 8, 8, 8, 4, 5}},
        {"the second kicker missing: cleared, a pass", enginetest::noChange, {}},
    };
    runRows(*this, twoTriplesSinglesToBeat, rows, landlordFollowTripleLine2Singles);
}

using BeforeFarmerFollowTriplePairTable = RolePosition;

// The landlord's triple of 5s with a pair; the before-farmer answers with its
// triple of 9s and the pair a row leaves it.
void landlordsTriplePair(RolePosition& p) {
    playToBeat(p, 1, 5);
    bf(p).clear();
    bf(p).append(hr::kTriples, 9);
    // Two singles return after the clear, so the before-farmer is not down to its last play, while
    // the plan still has no pair.
    for (uint8_t s : {11, 12}) bf(p).append(hr::kSingles, s);
}

TEST_F(BeforeFarmerFollowTriplePairTable, Rules) {
    const Row rows[] = {
        {"its first pair", [](RolePosition& p) {
             bf(p).append(hr::kPairs, 4), bf(p).append(hr::kPairs, 6);
         },
         {9, 9, 9, 4, 4}},
        {"single reservations, the landlord's play: its first pair still", [](RolePosition& p) {
             bf(p).append(hr::kPairs, 4);
             // A reservation for singles does not hold back the pair when the play to beat is the
             // landlord's.
             p.e.ai().beforeFarmerSingleKickers = 1;
         },
         {9, 9, 9, 4, 4}},
        {"no pairs: the lowest pair of a 4-pair line", [](RolePosition& p) { bf(p).append(hr::kPairLine4, 8); },
         {9, 9, 9, 5, 5}},
        {"no pairs, a higher other triple: it becomes the triple", [](RolePosition& p) {
             bf(p).clear();
             bf(p).append(hr::kTriples, 6), bf(p).append(hr::kTriples, 12);
             // The clear took the singles too. This one keeps the plan at three plays beside the
             // two triples.
             bf(p).append(hr::kSingles, 14);
         },
         {12, 12, 12, 6, 6}},
        {"the lowest pair of a 3-pair line", [](RolePosition& p) { bf(p).append(hr::kPairLine3, 7); },
         {9, 9, 9, 5, 5}},
        {"a 3-pair line whose lowest pair is the triple's rank: one higher",
         [](RolePosition& p) { bf(p).append(hr::kPairLine3, 11); }, {9, 9, 9, 10, 10}},
        {"the first pair of its multi-play record", [](RolePosition& p) {
             // Record 2 is the multi-play record, read here because the plan has no pair. Its 9s
             // have the rank of the triple and are passed over for the 11s.
             p.recs(kBeforeFarmer)[2]->append(hr::kPairs, 9);
             p.recs(kBeforeFarmer)[2]->append(hr::kPairs, 11);
         },
         {9, 9, 9, 11, 11}},
        {"nothing to pair: a pass", enginetest::noChange, {}},
    };
    runRows(*this, landlordsTriplePair, rows, beforeFarmerFollowTriplePair);
}

using FarmerFollowTripleLine2Table = RolePosition;

// Two triples topped 7 from the landlord (seat 1 seen from the before-farmer).
void landlordsTwoTriples(RolePosition& p) { playToBeat(p, 1, 7); }

// Gives direct access to a record beside the plan. In the rows below, index 0 is the role's
// inventory and index 3 its working inventory.
HandRecord& rec(RolePosition& p, int role, int k) { return *p.recs(role)[k]; }

TEST_F(FarmerFollowTripleLine2Table, BeforeFarmer) {
    const Row rows[] = {
        {"the landlord's play: its 2-triple line", [](RolePosition& p) { bf(p).append(hr::kTripleLine2, 9); },
         triples(9, 2)},
        {"a 3-triple line's top two before a 4-triple line's", [](RolePosition& p) {
             // The 3-triple line is cut first here, the reverse of the landlord's order when a
             // farmer is at its end. Its top two triples, 12 and 11, are played.
             bf(p).append(hr::kTripleLine3, 12);
             bf(p).append(hr::kTripleLine4, 10);
         },
         triples(12, 2)},
        {"the partner's play: pass", [](RolePosition& p) {
             bf(p).append(hr::kTripleLine2, 9);
             p.e.ai().lastMoverSeat = 2;
         },
         {}},
        {"the partner's play, the line its last play, no reservation: the line", [](RolePosition& p) {
             // With the plan cleared, the line is the one play left, and playing it finishes the
             // plan. That is what lifts the usual pass on a partner's play.
             bf(p).clear();
             bf(p).append(hr::kTripleLine2, 9);
             p.e.ai().lastMoverSeat = 2;
         },
         triples(9, 2)},
        {"the partner's play, the line its last play, a single reserved: pass", [](RolePosition& p) {
             bf(p).clear();
             bf(p).append(hr::kTripleLine2, 9);
             p.e.ai().lastMoverSeat = 2;
             // One reserved single is enough to bring the pass back, even though the line is still
             // the plan's last play.
             p.e.ai().beforeFarmerSingleKickers = 1;
         },
         {}},
        {"nothing in the plan, the landlord near control, no bomb: its inventory's line", [](RolePosition& p) {
             rec(p, kBeforeFarmer, 0).append(hr::kTripleLine2, 10);
             // The inventory is used when the landlord threatens: 0x40 in its byte 1 is the only
             // difference from the next row, which passes with the same line in the inventory.
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         triples(10, 2)},
        {"nothing in the plan, the landlord open: pass", [](RolePosition& p) {
             rec(p, kBeforeFarmer, 0).append(hr::kTripleLine2, 10);
         },
         {}},
    };
    runRows(*this, landlordsTwoTriples, rows, beforeFarmerFollowTripleLine2);
}

// The same seen from the after-farmer: the landlord is seat 2, the partner seat 1.
void landlordsTwoTriplesToAfterFarmer(RolePosition& p) { playToBeat(p, 2, 7); }

TEST_F(FarmerFollowTripleLine2Table, AfterFarmer) {
    const Row rows[] = {
        {"the landlord's play: its 2-triple line", [](RolePosition& p) {
             p.plan(kAfterFarmer).append(hr::kTripleLine2, 9);
         },
         triples(9, 2)},
        {"the partner's play: pass", [](RolePosition& p) {
             p.plan(kAfterFarmer).append(hr::kTripleLine2, 9);
             p.e.ai().lastMoverSeat = 1;
         },
         {}},
        {"nothing in the plan, the landlord near control, the partner unable: its inventory's line",
         [](RolePosition& p) {
             // The partner's working inventory holds no triple line in this row, so it cannot beat
             // the play and the after-farmer has to answer.
             rec(p, kAfterFarmer, 0).append(hr::kTripleLine2, 10);
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         triples(10, 2)},
        {"nothing in the plan, the partner's working inventory beats: pass", [](RolePosition& p) {
             rec(p, kAfterFarmer, 0).append(hr::kTripleLine2, 10);
             // The partner's 8 beats the 7, so the after-farmer leaves the answer to it despite
             // the landlord's outlook.
             rec(p, kBeforeFarmer, 3).append(hr::kTripleLine2, 8);
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         {}},
        {"nothing in the plan, the partner's working inventory as high as the play: its line",
         [](RolePosition& p) {
             rec(p, kAfterFarmer, 0).append(hr::kTripleLine2, 10);
             // A partner's line of 7 only ties the play and does not count as able to beat it.
             rec(p, kBeforeFarmer, 3).append(hr::kTripleLine2, 7);
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         triples(10, 2)},
    };
    runRows(*this, landlordsTwoTriplesToAfterFarmer, rows, afterFarmerFollowTripleLine2);
}

using BeforeFarmerFollowTripleLine3Table = RolePosition;

// Three triples topped 7 from the landlord.
void landlordsThreeTriples(RolePosition& p) { playToBeat(p, 1, 7); }

// The fallback to the inventory is wider here than for two triples: no outlook of the landlord has
// to be set, and a line above the 7 is enough.
TEST_F(BeforeFarmerFollowTripleLine3Table, Rules) {
    const Row rows[] = {
        {"its first 3-triple line above the play", [](RolePosition& p) { bf(p).append(hr::kTripleLine3, 9); },
         triples(9, 3)},
        {"a 4-triple line cut to its lower three", [](RolePosition& p) { bf(p).append(hr::kTripleLine4, 9); },
         triples(8, 3)},
        {"the partner's play: pass", [](RolePosition& p) {
             bf(p).append(hr::kTripleLine3, 9);
             p.e.ai().lastMoverSeat = 2;
         },
         {}},
        {"nothing in the plan, no bomb: its inventory's first 3-triple line above the play",
         [](RolePosition& p) { rec(p, kBeforeFarmer, 0).append(hr::kTripleLine3, 10); }, triples(10, 3)},
        {"nothing in the plan, its inventory's line as high as the play: pass",
         [](RolePosition& p) { rec(p, kBeforeFarmer, 0).append(hr::kTripleLine3, 7); }, {}},
    };
    runRows(*this, landlordsThreeTriples, rows, beforeFarmerFollowTripleLine3);
}

using LandlordFollowFourWithKickersTable = RolePosition;

// A four of 4s with two singles from the after-farmer; the landlord's plan
// holds the four of 6s (its working inventory too) beside its loose singles.
// No farmer holds a bomb and both are far from their end, so the landlord's
// bomb decision answers false.
void fourWithKickersToBeat(RolePosition& p) {
    playToBeat(p, 1, 4);
    // hand() starts the landlord's plan afresh, which drops the singles from playToBeat, so they
    // are added again. They are the kickers 11 and 12 of the answers.
    p.hand(kLandlord, 0, {6});
    for (uint8_t s : {11, 12, 13, 14}) landlordPlan(p).append(hr::kSingles, s);
}

// The same position without the four. The after-farmer's outlook is marked as well, so the empty
// answer comes from the missing bomb and not from an unmarked farmer.
void unarmed(RolePosition& p) {
    p.hand(kLandlord, 0);
    for (uint8_t s : {11, 12, 13, 14}) landlordPlan(p).append(hr::kSingles, s);
    p.e.ai().afterFarmerOutlook[1] = 0x40;
}

TEST_F(LandlordFollowFourWithKickersTable, TwoSingles) {
    const Row rows[] = {
        {"no bomb in the plan: nothing", unarmed, {}},
        {"the after-farmer's play, nothing marked: pass", enginetest::noChange, {}},
        {"the after-farmer near control: its four with two singles",
         [](RolePosition& p) { p.e.ai().afterFarmerOutlook[1] = 0x40; }, {6, 6, 6, 6, 11, 12}},
        {"marked, its four not above the play: pass", [](RolePosition& p) {
             p.e.ai().afterFarmerOutlook[1] = 0x40;
             // The position is marked, but a four of 6s only ties a play of 6, and a tie is a
             // pass.
             p.e.ai().lastPlayKey = 6;
         },
         {}},
        {"the before-farmer near control: its four with two singles", [](RolePosition& p) {
             p.e.ai().lastMoverSeat = 2;
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
         },
         {6, 6, 6, 6, 11, 12}},
        {"the before-farmer's play, its outlook open: pass", [](RolePosition& p) {
             p.e.ai().lastMoverSeat = 2;
             // The wrong farmer is marked on purpose: the outlook that counts is that of the
             // farmer who made the play, and here that is the before-farmer.
             p.e.ai().afterFarmerOutlook[1] = 0x40;
         },
         {}},
    };
    runRows(*this, fourWithKickersToBeat, rows, landlordFollowFourTwo);
}

TEST_F(LandlordFollowFourWithKickersTable, TwoPairs) {
    const Row rows[] = {
        {"marked: its four with its first two pairs", [](RolePosition& p) {
             p.e.ai().afterFarmerOutlook[1] = 0x40;
             // Pair kickers come from real pairs. The plan's four singles are not enough, as the
             // next row shows by passing without these pairs.
             pairs(p, {3, 5});
         },
         {6, 6, 6, 6, 3, 3, 5, 5}},
        {"marked, no pair kickers: pass", [](RolePosition& p) { p.e.ai().afterFarmerOutlook[1] = 0x40; }, {}},
    };
    runRows(*this, fourWithKickersToBeat, rows, landlordFollowFourTwoPairs);
}

// A second test in the suite of the plain 3-triple line, sharing its base position. The kickers
// 11, 12 and 13 are the first three singles that playToBeat gave the landlord.
TEST_F(LandlordFollowTripleLine3Table, ThreeSingles) {
    const Row rows[] = {
        {"three kickers, one window further each", [](RolePosition& p) {
             landlordPlan(p).append(hr::kTripleLine3, 9);
         },
         {9, 9, 9, 8, 8, 8, 7, 7, 7, 11, 12, 13}},
    };
    runRows(*this, threeTriplesToBeat, rows, landlordFollowTripleLine3Singles);
}

using BeforeFarmerFollowTripleLine2PairsTable = RolePosition;

// Two triples topped 7 with two pairs from the landlord; the before-farmer's
// 2-triple line topped 9 and pairs 3 and 4.
void landlordsTwoTriplesPairs(RolePosition& p) {
    playToBeat(p, 1, 7);
    bf(p).append(hr::kTripleLine2, 9);
    bf(p).append(hr::kPairs, 3), bf(p).append(hr::kPairs, 4);
}

// The two rows differ in the seat alone: the line and pairs that answer the landlord are kept back
// when the partner made the play.
TEST_F(BeforeFarmerFollowTripleLine2PairsTable, Rules) {
    const Row rows[] = {
        {"the landlord's play: its line and two pairs", enginetest::noChange, triples(9, 2, {3, 4})},
        {"the partner's play: pass", [](RolePosition& p) { p.e.ai().lastMoverSeat = 2; }, {}},
    };
    runRows(*this, landlordsTwoTriplesPairs, rows, beforeFarmerFollowTripleLine2Pairs);
}

using AfterFarmerPartnerLinesTable = RolePosition;

// The after-farmer holds lines of two and three triples above anything its
// partner plays, pairs to go with them and no bomb: it never takes the lead
// from its partner's line, whatever the kickers.
TEST_F(AfterFarmerPartnerLinesTable, PassesEveryPartnerLine) {
    // These rows vary the routine and keep the position fixed, so they hold a function pointer in
    // place of a setup and an answer.
    struct PartnerRow {
        const char* routine;
        void (*follow)(RuleEngineState&);
    };
    const PartnerRow rows[] = {
        {"two triples", afterFarmerFollowTripleLine2},
        {"two triples with singles", afterFarmerFollowTripleLine2Singles},
        {"three triples", afterFarmerFollowTripleLine3},
        {"two triples with pairs", afterFarmerFollowTripleLine2Pairs},
        {"three triples with singles", afterFarmerFollowTripleLine3Singles},
        {"three triples with pairs", afterFarmerFollowTripleLine3Pairs},
    };
    for (const PartnerRow& row : rows) {
        reset();
        // The partner is seat 1. A key as low as 4 is beaten by both lines added below, so a pass
        // cannot come from being unable to answer.
        playToBeat(*this, 1, 4);
        HandRecord& a = plan(kAfterFarmer);
        a.append(hr::kTripleLine2, 9);
        a.append(hr::kTripleLine3, 12);
        // Three pairs suffice for the longest pair-kicker routine, and the singles from playToBeat
        // cover the routines with singles, so no row passes for lack of kickers.
        for (uint8_t r : {3, 5, 6}) a.append(hr::kPairs, r);
        row.follow(e);
        // The empty list is written as Keys{} because a bare {} has no type that EXPECT_EQ could
        // deduce.
        EXPECT_EQ(written(), Keys{}) << row.routine;
    }
}

}  // namespace
