// Beat pickers, kicker choices and the landlord's pair to lead: one row per
// rule with the record that reaches it and the keys the rule writes.
#include "BeatPickers.h"
#include "BombDecisions.h"
#include "FollowRoutines.h"
#include "KickerChoices.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace gameai;
using enginetest::RolePosition;

namespace {

using Keys = std::vector<uint8_t>;

// Builds small hand records and checks which keys the pickers choose from them. The two helpers
// fill a cleared record group by group or straight by straight, and the rows pass such records to
// a picker directly or store them as a role's plan. The fixture's work area carries the other
// inputs, above all the key to beat, and collects the written keys; it has to be reset before a
// row sets its facts. A line or straight is entered by its top rank, so its lower ranks follow
// from its length. Kicker choices that need no shared state run as plain tests.
HandRecord record(std::initializer_list<std::pair<HandGroup, std::initializer_list<uint8_t>>> groups) {
    HandRecord r{};
    r.clear();
    for (const auto& g : groups)
        for (uint8_t v : g.second) r.append(g.first, v);
    return r;
}
// Takes pairs of length and top rank, so {5, 9} is the straight from 5 to 9.
HandRecord straights(std::initializer_list<std::pair<uint8_t, uint8_t>> lengthAndTop) {
    HandRecord r{};
    r.clear();
    for (const auto& s : lengthAndTop) r.appendStraight(s.first, s.second);
    return r;
}

using BeatPickers = RolePosition;

// The picker is a plain function pointer, so the row lambdas capture nothing and get the position
// as their argument. The expected keys also give the expected answer: an empty list means the
// picker returns false and writes nothing.
struct PickRow {
    const char* rule;
    uint8_t lastPlayKey;
    bool (*pick)(RolePosition&);
    Keys keys;  // empty: the picker finds nothing
};

// A rank must be strictly above the last play's key and strictly below the upper bound, while a
// lower bound admits its own rank. Ranks run from 3 to 15 for the 2, so an upper bound of 16 lets
// everything below the jokers through.
TEST_F(BeatPickers, EachScansItsGroupWithinItsBounds) {
    using namespace hr;
    const PickRow rows[] = {
        {"single: the first above the key", 6, [](RolePosition& p) {
             return beatWithSingle(p.e, record({{kSingles, {5, 9, 15}}}), 15);
         }, {9}},
        {"single: the upper bound excludes itself", 9, [](RolePosition& p) {
             // Only 15 beats 9, and the upper bound of 15 shuts it out.
             return beatWithSingle(p.e, record({{kSingles, {5, 9, 15}}}), 15);
         }, {}},
        {"single: upper 16 admits the 2", 9, [](RolePosition& p) {
             return beatWithSingle(p.e, record({{kSingles, {5, 9, 15}}}), 16);
         }, {15}},
        {"single in range: the lower bound includes itself", 3, [](RolePosition& p) {
             // The 5 beats the key 3 but lies below the lower bound 9, so the 9 itself is taken.
             return beatWithSingleInRange(p.e, record({{kSingles, {5, 9, 12}}}), 16, 9);
         }, {9}},
        {"single in range: above the lower bound", 3, [](RolePosition& p) {
             return beatWithSingleInRange(p.e, record({{kSingles, {5, 9, 12}}}), 16, 10);
         }, {12}},
        {"single in range: nothing between", 3, [](RolePosition& p) {
             // The 9 is below the lower bound and the 12 equals the upper one, so no single fits
             // between them.
             return beatWithSingleInRange(p.e, record({{kSingles, {5, 9, 12}}}), 12, 10);
         }, {}},
        {"pair in range: lower bound", 5, [](RolePosition& p) {
             return beatWithPairInRange(p.e, record({{kPairs, {6, 10}}}), 16, 10);
         }, {10, 10}},
        {"pair in range: upper bound", 6, [](RolePosition& p) {
             // The pair of 6s only equals the key and the pair of 10s equals the upper bound, so
             // neither qualifies.
             return beatWithPairInRange(p.e, record({{kPairs, {6, 10}}}), 10, 0);
         }, {}},
        {"pair: the upper bound", 6, [](RolePosition& p) {
             return beatWithPair(p.e, record({{kPairs, {6, 15}}}), 15);
         }, {}},
        {"pair: upper 16", 6, [](RolePosition& p) { return beatWithPair(p.e, record({{kPairs, {6, 15}}}), 16); },
         {15, 15}},
        {"pair from a triple", 4, [](RolePosition& p) {
             // The triple of 4s equals the key and is passed over. The triple of 11s gives up two
             // of its cards, so two keys are written.
             return beatWithPairFromTriple(p.e, record({{kTriples, {4, 11}}}), 16, 0);
         }, {11, 11}},
        {"pair from a triple: below the lower bound", 4, [](RolePosition& p) {
             return beatWithPairFromTriple(p.e, record({{kTriples, {4, 11}}}), 16, 12);
         }, {}},
        {"pair from a triple: at the upper bound", 4, [](RolePosition& p) {
             return beatWithPairFromTriple(p.e, record({{kTriples, {4, 11}}}), 11, 0);
         }, {}},
        {"pair from the first bomb", 5, [](RolePosition& p) {
             return beatWithPairFromBomb(p.e, record({{kBombs, {7, 12}}}), 0);
         }, {7, 7}},
        {"pair from a bomb: only the first", 7, [](RolePosition& p) {
             // The first bomb equals the key and the search ends there, although the 12 would beat
             // it.
             return beatWithPairFromBomb(p.e, record({{kBombs, {7, 12}}}), 0);
         }, {}},
        {"pair from a bomb: the lower bound", 5, [](RolePosition& p) {
             // The bomb of 7s beats the key but misses the lower bound 8; the bomb of 12s is not
             // tried in its place.
             return beatWithPairFromBomb(p.e, record({{kBombs, {7, 12}}}), 8);
         }, {}},
        {"triple from the first bomb", 6, [](RolePosition& p) {
             // The bound 7 does not rule out a bomb of that same rank.
             return beatWithTripleFromBomb(p.e, record({{kBombs, {7}}}), 7);
         }, {7, 7, 7}},
        {"landlord's pair from a bomb below K", 5, [](RolePosition& p) {
             // This picker takes no record but reads the landlord's working inventory, record 3,
             // so the row fills that one and not the plan. A bomb of 12s beats the key 5 and is
             // still refused because it is below K.
             p.recs(kLandlord)[3]->append(kBombs, 12);
             return landlordPairFromBomb(p.e, 0);
         }, {}},
        {"landlord's pair from a bomb of K", 5, [](RolePosition& p) {
             p.recs(kLandlord)[3]->append(kBombs, 13);
             return landlordPairFromBomb(p.e, 0);
         }, {13, 13}},
        {"landlord's pair from a bomb: the lower bound", 5, [](RolePosition& p) {
             // The bomb of 13s passes the limit of K but not the caller's lower bound 14.
             p.recs(kLandlord)[3]->append(kBombs, 13);
             return landlordPairFromBomb(p.e, 14);
         }, {}},
        {"single from a pair", 6, [](RolePosition& p) {
             return beatWithSingleFromPair(p.e, record({{kPairs, {6, 10}}}), 16, 0);
         }, {10}},
        {"single from a pair: the upper bound", 6, [](RolePosition& p) {
             return beatWithSingleFromPair(p.e, record({{kPairs, {6, 10}}}), 10, 0);
         }, {}},
        {"triple in range: lower bound", 4, [](RolePosition& p) {
             return beatWithTripleInRange(p.e, record({{kTriples, {4, 9, 12}}}), 16, 10);
         }, {12, 12, 12}},
        {"triple in range: upper bound", 4, [](RolePosition& p) {
             return beatWithTripleInRange(p.e, record({{kTriples, {4, 9, 12}}}), 12, 0);
         }, {9, 9, 9}},
        {"triple: the upper bound", 9, [](RolePosition& p) {
             return beatWithTriple(p.e, record({{kTriples, {9, 15}}}), 15);
         }, {}},
        {"triple: upper 16", 9, [](RolePosition& p) { return beatWithTriple(p.e, record({{kTriples, {9, 15}}}), 16); },
         {15, 15, 15}},
        {"triple from a 3-triple line", 9, [](RolePosition& p) {
             // The argument 3 is the length of the line in triples. The line topped by 8 cannot
             // beat 9, so the top of the second line is used.
             return beatWithTripleFromLine(p.e, record({{kTripleLine3, {8, 12}}}), 3, 0);
         }, {12, 12, 12}},
        {"triple from a line of the asked length only", 9, [](RolePosition& p) {
             // The same record has a fitting 12, but only lines of the asked length 2 are
             // searched.
             return beatWithTripleFromLine(p.e, record({{kTripleLine3, {8, 12}}}), 2, 0);
         }, {}},
        {"triple from a line: the lower bound", 9, [](RolePosition& p) {
             return beatWithTripleFromLine(p.e, record({{kTripleLine2, {12}}}), 2, 13);
         }, {}},
        {"single from a triple: the upper bound", 5, [](RolePosition& p) {
             return beatWithSingleFromTriple(p.e, record({{kTriples, {4, 9}}}), 9, 0);
         }, {}},
        {"single from a triple", 5, [](RolePosition& p) {
             return beatWithSingleFromTriple(p.e, record({{kTriples, {4, 9}}}), 10, 0);
         }, {9}},
        {"single from the last 2-triple line", 8, [](RolePosition& p) {
             return beatWithSingleFromTripleLine(p.e, record({{kTripleLine2, {6, 10}}}), 0);
         }, {10}},
        {"single from the last 3-triple line without a 2-triple line", 8, [](RolePosition& p) {
             return beatWithSingleFromTripleLine(p.e, record({{kTripleLine3, {12}}}), 0);
         }, {12}},
        {"pair from triple lines: the 2-triple line first", 8, [](RolePosition& p) {
             // Both tops beat 8; the shorter line wins, which also gives the lower pair here.
             return beatWithPairFromTripleLine(p.e, record({{kTripleLine2, {9}}, {kTripleLine3, {12}}}), 0);
         }, {9, 9}},
        {"pair from triple lines: then the 3-triple line", 8, [](RolePosition& p) {
             // The 2-triple line's top 6 does not beat 8, so the search moves on to the longer
             // line.
             return beatWithPairFromTripleLine(p.e, record({{kTripleLine2, {6}}, {kTripleLine3, {12}}}), 0);
         }, {12, 12}},
        {"pair from triple lines: the 5-triple line last", 8, [](RolePosition& p) {
             return beatWithPairFromTripleLine(p.e, record({{kTripleLine4, {7}}, {kTripleLine5, {13}}}), 0);
         }, {13, 13}},
        {"pair from a 4-pair line's top", 8, [](RolePosition& p) {
             return beatWithPairFromPairLine(p.e, record({{kPairLine4, {9}}}), 0);
         }, {9, 9}},
        {"pair from a 3-pair line, from its bottom", 8, [](RolePosition& p) {
             // The 4-pair line's top 7 fails. The 3-pair line holds 9, 10 and 11 and is tried from
             // its bottom, so the 9 is enough against 8.
             return beatWithPairFromPairLine(p.e, record({{kPairLine4, {7}}, {kPairLine3, {11}}}), 0);
         }, {9, 9}},
        {"pair from a pair line: the lower bound", 9, [](RolePosition& p) {
             // Going up from the bottom, 9 does not beat the key, 10 beats it but is under the
             // lower bound, and 11 meets both.
             return beatWithPairFromPairLine(p.e, record({{kPairLine3, {11}}}), 11);
         }, {11, 11}},
        {"single from pair lines: the 3-pair line last", 9, [](RolePosition& p) {
             // The line holds 9, 10 and 11. The 10 would beat the key 9 too, yet the top is taken,
             // unlike the pair picker, which starts at the bottom.
             return beatWithSingleFromPairLine(p.e, record({{kPairLine4, {8}}, {kPairLine3, {11}}}), 0);
         }, {11}},
        {"single from pair lines: the 6-pair line before it", 9, [](RolePosition& p) {
             // Both tops beat 9; the longer line comes first although its 13 is the higher card.
             return beatWithSingleFromPairLine(p.e, record({{kPairLine6, {13}}, {kPairLine3, {11}}}), 0);
         }, {13}},
        {"single from a long straight: five cards are not long", 9, [](RolePosition& p) {
             // The five-card straight's 12 would beat 9 but that straight is passed over; the
             // six-card one gives its top 10.
             return beatWithSingleFromLongStraight(p.e, straights({{5, 12}, {6, 10}}), 0);
         }, {10}},
        {"single from a straight's top", 9, [](RolePosition& p) {
             return beatWithSingleFromStraight(p.e, straights({{5, 8}, {6, 12}}), 0);
         }, {12}},
        {"single from a straight: the lower bound", 9, [](RolePosition& p) {
             return beatWithSingleFromStraight(p.e, straights({{5, 8}, {6, 12}}), 13);
         }, {}},
        {"landlord's high single: triples before pairs", 10, [](RolePosition& p) {
             // The landlord's pickers read the plan from the work area, so the row replaces it.
             // The triple of 14s is chosen although the pair of 13s is lower and also beats 10.
             p.plan(kLandlord) = record({{kTriples, {9, 14}}, {kPairs, {13}}});
             return landlordBeatWithHighSingle(p.e);
         }, {14}},
        {"landlord's high single: a pair of 2s", 13, [](RolePosition& p) {
             p.plan(kLandlord) = record({{kTriples, {9}}, {kPairs, {13, 15}}});
             return landlordBeatWithHighSingle(p.e);
         }, {15}},
        {"landlord's high single: nothing from K up", 5, [](RolePosition& p) {
             // The 12 and the 11 both beat 5, but this picker does not break up groups below K.
             p.plan(kLandlord) = record({{kTriples, {12}}, {kPairs, {11}}});
             return landlordBeatWithHighSingle(p.e);
         }, {}},
        {"stepwise: triples of 2s first", 5, [](RolePosition& p) {
             // The stepwise order is triples of 2s, pairs from K, triples from 10, then pairs from
             // 9. This row and the next three add a lower-priority or too low group beside the
             // expected one, so a changed order or limit shows up.
             p.plan(kLandlord) = record({{kTriples, {10, 15}}, {kPairs, {13}}});
             return landlordBeatWithSingleStepwise(p.e);
         }, {15}},
        {"stepwise: then pairs from K", 5, [](RolePosition& p) {
             // The triple of 10s and the pair of 9s also beat 5, but pairs from K come in an
             // earlier step.
             p.plan(kLandlord) = record({{kTriples, {10}}, {kPairs, {9, 13}}});
             return landlordBeatWithSingleStepwise(p.e);
         }, {13}},
        {"stepwise: then triples from 10", 5, [](RolePosition& p) {
             // The pair of 12s misses the K limit of its step and the triple of 9s misses the
             // limit of 10, which leaves the triple of 10s.
             p.plan(kLandlord) = record({{kTriples, {9, 10}}, {kPairs, {9, 12}}});
             return landlordBeatWithSingleStepwise(p.e);
         }, {10}},
        {"stepwise: then pairs from 9", 5, [](RolePosition& p) {
             p.plan(kLandlord) = record({{kTriples, {8}}, {kPairs, {8, 9}}});
             return landlordBeatWithSingleStepwise(p.e);
         }, {9}},
        {"stepwise: nothing below 9", 5, [](RolePosition& p) {
             p.plan(kLandlord) = record({{kTriples, {8}}, {kPairs, {8}}});
             return landlordBeatWithSingleStepwise(p.e);
         }, {}},
        {"spare triple: more kicker slots than singles and pairs", 5, [](RolePosition& p) {
             // One triple offers one kicker slot and the record has no single or pair to fill it;
             // 1 is more than 0, so the triple may give up a card.
             return beatWithSingleFromSpareTriple(p.e, record({{kTriples, {6}}}));
         }, {6}},
        {"spare triple: as many slots as singles and pairs", 5, [](RolePosition& p) {
             // The single fills the one slot, and 1 is not more than 1, so the triple stays whole.
             return beatWithSingleFromSpareTriple(p.e, record({{kTriples, {6}}, {kSingles, {3}}}));
         }, {}},
        {"pair next to a straight's top", 8, [](RolePosition& p) {
             HandRecord r = straights({{5, 9}});
             r.append(kPairs, 10);
             return beatWithPairNextToStraight(p.e, r);
         }, {10}},
        {"pair next to a straight's bottom", 3, [](RolePosition& p) {
             // The straight runs from 5 to 9, so a pair of 4s touches its bottom just as a pair of
             // 10s touches its top.
             HandRecord r = straights({{5, 9}});
             r.append(kPairs, 4);
             return beatWithPairNextToStraight(p.e, r);
         }, {4}},
        {"pair not next to the straight", 8, [](RolePosition& p) {
             HandRecord r = straights({{5, 9}});
             r.append(kPairs, 11);
             return beatWithPairNextToStraight(p.e, r);
         }, {}},
        {"pair next to a straight against an A", 14, [](RolePosition& p) {
             // The pair of 15s follows the straight's top 14 by number and would beat the A, yet
             // it is not offered.
             HandRecord r = straights({{5, 14}});
             r.append(kPairs, 15);
             return beatWithPairNextToStraight(p.e, r);
         }, {}},
        {"pair next to a straight: a pair of 2s", 5, [](RolePosition& p) {
             // The same record against a key of 5 is refused too, so it is the pair of 2s that is
             // ruled out and not just the answer to an A.
             HandRecord r = straights({{5, 14}});
             r.append(kPairs, 15);
             return beatWithPairNextToStraight(p.e, r);
         }, {}},
    };
    for (const PickRow& row : rows) {
        // The key has to be set after the reset, which zeroes it. The reset also empties the play
        // buffer, so keys of the row before cannot pass for this row's.
        reset();
        e.ai().lastPlayKey = row.lastPlayKey;
        EXPECT_EQ(row.pick(*this), !row.keys.empty()) << row.rule;
        EXPECT_EQ(written(), row.keys) << row.rule;
    }
}

// The first single and first pair are each placed in a band of ranks, and the lower band decides,
// with a tie going to the single. So 9 and 7 share band 1 and give kind 1, while 12 and 7 are
// bands 2 and 1 and give kind 2. A 3 is settled before the bands.
TEST(KickerChoices, KindByTheThresholdRows) {
    struct Case {
        uint8_t single, pair;  // first single and first pair, 0 for none
        int kind;
    };
    const Case cases[] = {
        {3, 5, 1},      // the lowest single is the 3
        {4, 3, 2},      // the lowest pair is the 3
        {12, 5, 2},     // positions 2 and 0
        {5, 12, 1},     // positions 0 and 2
        {9, 7, 1},      // positions 1 and 1: the single
        {12, 7, 2},     // positions 2 and 1
        {11, 10, 1},    // both at the edge of position 1
        {12, 0, 1},     // no pair: a single whatever the positions
        {111, 15, 2},   // the big joker at position 4, the pair of 2s at 3
    };
    RuleEngineState e;
    for (const Case& c : cases) {
        HandRecord r{};
        r.clear();
        // A rank of 0 means the group stays empty, so it must not be appended as a card.
        if (c.single) r.append(hr::kSingles, c.single);
        if (c.pair) r.append(hr::kPairs, c.pair);
        EXPECT_EQ(chooseKickerKind(e, r), c.kind) << int(c.single) << " " << int(c.pair);
    }
}

// Kind 0 comes back when neither singles nor pairs were exchanged. If one kind was, that one is
// chosen. With both, the other side's last card is looked at first, then whether a kind's
// exchanges equal its top plays: the kind that is even gives way to the other, and if both or
// neither are even the plain kind rule decides.
TEST_F(BeatPickers, RoleKickerKindFromTheDuels) {
    struct Case {
        const char* rule;
        uint8_t singleExchanges, singleTopPlays, pairExchanges, pairTopPlays;
        bool landlord;
        uint8_t farmerTopSingle, landlordTopSingle;
        // With a farmer's last single at 10, the singles 4 and 6 are two below it and give kind 1.
        // With 4 and 12 just one is below, so the choice falls through to the counts, where
        // singles are even and pairs win.
        std::vector<uint8_t> singles;
        uint8_t pair;
        int kind;
    };
    const Case cases[] = {
        {"no exchange at all", 0, 0, 0, 0, true, 0, 0, {12}, 5, 0},
        {"only singles exchanged", 1, 0, 0, 0, true, 0, 0, {12}, 5, 1},
        {"only pairs exchanged", 0, 0, 1, 0, true, 0, 0, {5}, 12, 2},
        {"landlord, two singles below a farmer's last card", 1, 1, 1, 0, true, 10, 0, {4, 6, 12}, 5, 1},
        {"landlord, one single below it", 1, 1, 1, 0, true, 10, 0, {4, 12}, 5, 2},
        {"farmer, the landlord's last card", 1, 1, 1, 0, false, 0, 9, {12}, 5, 1},
        {"both even: the kind rows", 1, 1, 1, 1, true, 0, 0, {12}, 5, 2},
        {"pairs even only", 1, 0, 1, 1, true, 0, 0, {12}, 5, 1},
        {"singles even only", 1, 1, 1, 0, true, 0, 0, {5}, 12, 2},
        {"neither even: the kind rows", 2, 1, 2, 1, true, 0, 0, {5}, 12, 1},
    };
    for (const Case& c : cases) {
        reset();
        uint8_t table[30] = {};
        // A group's exchanges sit at 3 + 3 * group and its top plays one entry later, so singles
        // use 3 and 4 and pairs 6 and 7. The table is a local one, because the function gets it as
        // an argument.
        table[3] = c.singleExchanges, table[4] = c.singleTopPlays;
        table[6] = c.pairExchanges, table[7] = c.pairTopPlays;
        // The flag tells from which side the position is judged: the landlord rows depend on the
        // farmer's last single, the farmer row on the landlord's.
        e.analysisIsLandlord = c.landlord ? 1 : 0;
        e.ai().farmerTopSingle = c.farmerTopSingle;
        e.ai().landlordTopSingle = c.landlordTopSingle;
        HandRecord r{};
        r.clear();
        for (uint8_t s : c.singles) r.append(hr::kSingles, s);
        r.append(hr::kPairs, c.pair);
        EXPECT_EQ(chooseRoleKickerKind(e, table, r), c.kind) << c.rule;
    }
}

// Two kicker pairs come from pairs first, then from longer groups. Without a pair, a 3-pair line
// topped by 9 gives 7 and 8, ahead of a 5-pair line. With one pair, a single rank is added: the
// lowest of a 4- or 5-pair line, the second of a 6-pair line, or a triple. A 3-pair line does not
// help out a lone pair.
TEST(KickerChoices, TwoKickerPairs) {
    using namespace hr;
    struct Case {
        const char* rule;
        HandRecord r;
        Keys out;  // empty: none
    };
    const Case cases[] = {
        {"the first two pairs", record({{kPairs, {5, 7, 9}}}), {5, 5, 7, 7}},
        {"no pair: a 3-pair line's two lowest", record({{kPairLine3, {9}}, {kPairLine5, {12}}}), {7, 7, 8, 8}},
        {"no pair: a 5-pair line's two lowest", record({{kPairLine5, {12}}}), {8, 8, 9, 9}},
        {"no pair, only a 4-pair line", record({{kPairLine4, {10}}}), {}},
        {"one pair and a 4-pair line's lowest", record({{kPairs, {5}}, {kPairLine4, {10}}, {kTriples, {8}}}),
         {5, 5, 7, 7}},
        {"one pair and a 5-pair line's lowest", record({{kPairs, {5}}, {kPairLine5, {12}}}), {5, 5, 8, 8}},
        {"one pair and a 6-pair line's second rank", record({{kPairs, {5}}, {kPairLine6, {13}}}), {5, 5, 9, 9}},
        {"one pair and the first triple", record({{kPairs, {5}}, {kTriples, {8, 11}}}), {5, 5, 8, 8}},
        {"one pair alone", record({{kPairs, {5}}, {kPairLine3, {9}}}), {}},
    };
    for (const Case& c : cases) {
        uint8_t out[4] = {};
        EXPECT_EQ(pickTwoKickerPairs(c.r, out), !c.out.empty()) << c.rule;
        // The output is compared only where a choice is expected, so nothing is claimed about its
        // contents after a false answer.
        if (!c.out.empty()) {
            EXPECT_EQ(Keys(out, out + 4), c.out) << c.rule;
        }
    }
}

TEST(KickerChoices, RankInPairsOrTriples) {
    using namespace hr;
    const HandRecord r = record({{kPairs, {6, 15}}, {kTriples, {9}}, {kTripleLine2, {12}}, {kTripleLine3, {5}}});
    struct Case {
        uint8_t rank;
        bool found;
    };
    const Case cases[] = {
        {6, true},    // a pair
        {9, true},    // a triple
        {15, false},  // a pair of 2s does not count
        {11, true},   // the lower rank of a 2-triple line
        {12, false},  // not its top
        {3, true},    // the lowest rank of a 3-triple line
        {4, false},
        {7, false},
    };
    for (const Case& c : cases) EXPECT_EQ(rankInPairsOrTriples(r, c.rank), c.found) << int(c.rank);
}

// The third kicker must fit beside two already chosen. The groups are searched in turn: singles,
// pairs, long straights, triples, triple lines, pair lines, and at the end singles above the stop
// rank. The stop rank holds back high singles and pairs at first, so with 4 taken and a stop of 10
// the single 12 is reached by that last step.
TEST(KickerChoices, ThirdKicker) {
    using namespace hr;
    struct Case {
        const char* rule;
        HandRecord r;
        // A stop rank of 0 sets no limit. Singles are compared with both kickers, but pairs just
        // with k0: with 5 and 7 chosen, the pair of 7s still supplies a 7.
        uint8_t k0, k1, stop;
        // Set, the first triple is taken without comparing, so 8 is returned even though k0 is 8;
        // otherwise the search goes on to 11.
        bool anyTriple;
        uint8_t third;  // 0: none
    };
    const Case cases[] = {
        {"the first single differing from both", record({{kSingles, {4, 6, 8}}}), 4, 6, 0, false, 8},
        {"singles stop at the stop rank", record({{kSingles, {4, 9}}, {kPairs, {7}}}), 4, 0, 9, false, 7},
        {"pairs compare with the first kicker only", record({{kPairs, {7}}}), 5, 7, 0, false, 7},
        {"pairs stop at the stop rank", record({{kPairs, {9}}, {kTriples, {11}}}), 5, 0, 9, false, 11},
        {"a long straight's bottom", HandRecord(straights({{6, 10}})), 4, 0, 0, false, 5},
        {"a long straight's top when its bottom is taken", HandRecord(straights({{6, 10}})), 5, 0, 0, false, 10},
        {"a five-card straight is skipped", HandRecord(straights({{5, 10}})), 4, 0, 0, false, 0},
        {"the second triple when the first is taken", record({{kTriples, {8, 11}}}), 8, 0, 0, false, 11},
        {"any triple: the first without comparing", record({{kTriples, {8, 11}}}), 8, 0, 0, true, 8},
        {"a 2-triple line's lower rank", record({{kTripleLine2, {9}}}), 4, 0, 0, false, 8},
        {"a 2-triple line's upper rank", record({{kTripleLine2, {9}}}), 8, 0, 0, false, 9},
        {"a 3-triple line from the bottom", record({{kTripleLine3, {10}}}), 8, 9, 0, false, 10},
        {"a 3-pair line's lowest rank against the first kicker only", record({{kPairLine3, {7}}}), 4, 5, 0, false,
         5},
        {"a 3-pair line's next rank", record({{kPairLine3, {7}}}), 5, 6, 0, false, 7},
        {"a 5-pair line", record({{kPairLine5, {9}}}), 4, 0, 0, false, 5},
        {"finally a single above the stop rank", record({{kSingles, {4, 12}}}), 4, 0, 10, false, 12},
    };
    for (const Case& c : cases) {
        // The picker reads the first two entries and writes its choice into the third.
        uint8_t window[3] = {c.k0, c.k1, 0};
        EXPECT_EQ(pickThirdKicker(c.r, window, c.stop, c.anyTriple), c.third != 0) << c.rule;
        if (c.third) {
            EXPECT_EQ(window[2], c.third) << c.rule;
        }
    }
}

// The landlord leads a pair that the farmer before it can top. From 5, 9 and 13 a farmer's pair of
// 10s picks the 9, a pair of 6s the 5, and a pair of As picks none. Pair lines of that farmer
// count by their top in the same way.
TEST_F(BeatPickers, LandlordPairToLead) {
    using namespace hr;
    struct Case {
        const char* rule;
        std::vector<std::pair<HandGroup, std::vector<uint8_t>>> before;
        // The last-pair key goes before everything else: 7 is returned although the plan has no
        // such pair. The top pair 13 is led when the before-farmer has a top pair as well and the
        // outlook is 0x80, or 0x40 with no pair exchanges.
        uint8_t outlook1, pairExchanges, holdsTopPair, beforeTopPair, lastPair;
        uint8_t pair;
    };
    const Case cases[] = {
        {"its two-card key", {}, 0, 0, 0, 0, 7, 7},
        {"in control with the top pair", {{kPairs, {14}}}, 0x80, 1, 13, 12, 0, 13},
        {"near control, the top pair, pairs unopposed", {{kPairs, {14}}}, 0x40, 0, 13, 12, 0, 13},
        {"near control, the top pair, pairs exchanged", {{kPairs, {10}}}, 0x40, 1, 13, 12, 0, 9},
        {"the top pair without the before-farmer's top pair", {{kPairs, {10}}}, 0x80, 0, 13, 0, 0, 9},
        {"open outlook", {{kPairs, {10}}}, 0, 0, 13, 12, 0, 9},
        {"a higher pair below A", {{kPairs, {10}}}, 0, 0, 0, 0, 0, 9},
        {"an equal pair", {{kPairs, {9}}}, 0, 0, 0, 0, 0, 9},
        {"only a pair of A", {{kPairs, {14}}}, 0, 0, 0, 0, 0, 0},
        {"only lower pairs: the next pair down", {{kPairs, {6}}}, 0, 0, 0, 0, 0, 5},
        {"a 3-pair line as high", {{kPairLine3, {9}}}, 0, 0, 0, 0, 0, 9},
        {"a 4-pair line", {{kPairLine4, {10}}}, 0, 0, 0, 0, 0, 9},
        {"a 5-pair line", {{kPairLine5, {10}}}, 0, 0, 0, 0, 0, 9},
        {"a 6-pair line", {{kPairLine6, {10}}}, 0, 0, 0, 0, 0, 9},
        {"a line below every pair", {{kPairLine3, {4}}}, 0, 0, 0, 0, 0, 0},
        {"nothing to top them", {}, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        reset();
        plan(kLandlord) = record({{kPairs, {5, 9, 13}}});
        // These groups go into the before-farmer's plan, whose pairs and lines decide what the
        // landlord can lead.
        for (const auto& g : c.before)
            for (uint8_t v : g.second) plan(kBeforeFarmer).append(g.first, v);
        AIObject& ai = e.ai();
        ai.landlordOutlook[1] = c.outlook1;
        ai.landlordDuelTable[6] = c.pairExchanges;
        ai.landlordHoldsTopPair = c.holdsTopPair;
        ai.beforeLandlordTopPair = c.beforeTopPair;
        ai.landlordLastPair = c.lastPair;
        EXPECT_EQ(landlordPairToLead(e), c.pair) << c.rule;
    }
    // A pair of J is not led this way: the 9 below it is.
    reset();
    plan(kLandlord) = record({{kPairs, {5, 9, 11}}});
    plan(kBeforeFarmer).append(kPairs, 12);
    // The 11 is also below the farmer's 12, so this is not the highest pair that could be topped:
    // the 9 is chosen over it.
    EXPECT_EQ(landlordPairToLead(e), 9);
}

// A card is split off the bomb of 2s or the rocket. The 2 goes first as the lower card, but 15
// does not beat 15, so against a 2 the small joker is played if the rocket is there. Any lower
// bomb is left whole.
TEST_F(BeatPickers, SingleFromTopGroups) {
    struct Case {
        const char* rule;
        uint8_t bomb;  // the record's only bomb, 0 for none
        bool rocket;
        uint8_t lastPlayKey;
        Keys keys;
    };
    const Case cases[] = {
        {"the 2s' bomb and the rocket against an A: a 2", 15, true, 14, {15}},
        {"the 2s' bomb and the rocket against a 2: the small joker", 15, true, 15, {kEngineSmallJoker}},
        {"the rocket beside a lower bomb: the small joker", 7, true, 5, {kEngineSmallJoker}},
        {"the 2s' bomb alone against an A", 15, false, 14, {15}},
        {"the 2s' bomb alone against a 2", 15, false, 15, {}},
        {"a lower bomb alone", 7, false, 5, {}},
    };
    for (const Case& c : cases) {
        reset();
        HandRecord r{};
        r.clear();
        if (c.bomb) r.append(hr::kBombs, c.bomb);
        if (c.rocket) r.append(hr::kRocket, kEngineSmallJoker);
        e.ai().lastPlayKey = c.lastPlayKey;
        EXPECT_EQ(singleFromTopGroups(e, r), !c.keys.empty()) << c.rule;
        EXPECT_EQ(written(), c.keys) << c.rule;
    }
}

}  // namespace
