// Hand decomposition: its edge cases, the top inventory and
// multiplicity records, and invariants on seeded random hands.
#include "EngineNotation.h"
#include "HandDecomposition.h"
#include "HandInventory.h"
#include "RankTablePasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace gameai;
using enginetest::cards;

namespace {

// Holds one engine for a test to run several hands through. The results land in the engine's
// single work record, so each run writes over the last one, and a test that needs two results side
// by side copies the first.
struct Fixture {
    RuleEngineState e;
    Fixture() { createAIObject(e); }

    // Sets only the card bytes and their count; the landlord flag and landlordTopSingle keep their
    // earlier values. The copy checks no bounds, so the hand must fit analysisCards; the tests go
    // no further than 20 cards. An empty vector is skipped because its data() may be null, which
    // memcpy does not accept even for size 0.
    void load(const std::vector<uint8_t>& hand) {
        if (!hand.empty()) std::memcpy(e.analysisCards, hand.data(), hand.size());
        e.analysisCardCount = static_cast<uint16_t>(hand.size());
    }
    const HandRecord& decompose(const std::string& text, bool landlord = true, uint8_t landlordTopSingle = 0) {
        load(cards(text));
        e.analysisIsLandlord = landlord ? 1 : 0;
        e.ai().landlordTopSingle = landlordTopSingle;
        decomposeHand(e);
        return e.workHandRecord;
    }
};

// Reads the entries 1 to count in the order the record keeps them, without sorting, so the
// comparisons in the tests check the order too.
std::vector<uint8_t> group(const HandRecord& r, HandGroup g) {
    std::vector<uint8_t> v;
    for (int k = 1; k <= r.count(g); ++k) v.push_back(r.at(g, k));
    return v;
}

// Every rank key a record accounts for, ascending.
std::vector<uint8_t> ranksOfRecord(const HandRecord& r) {
    std::vector<uint8_t> out;
    auto add = [&](uint8_t rank, int times) { out.insert(out.end(), static_cast<size_t>(times), rank); };
    // Lines are stored by their top, so the ranks are counted down from it: top 5, length 3, width
    // 2 gives 5, 5, 4, 4, 3, 3.
    auto addLine = [&](uint8_t top, int length, int width) {
        for (int k = 0; k < length; ++k) add(static_cast<uint8_t>(top - k), width);
    };
    for (uint8_t v : group(r, hr::kSingles)) add(v, 1);
    for (uint8_t v : group(r, hr::kPairs)) add(v, 2);
    for (uint8_t v : group(r, hr::kTriples)) add(v, 3);
    for (uint8_t v : group(r, hr::kBombs)) add(v, 4);
    for (uint8_t v : group(r, hr::kQuints)) add(v, 5);
    // The rocket stands for two cards, so both joker keys go in; a lone joker sits among the
    // singles under its own key.
    if (r.rocketCount()) {
        add(0x5F, 1);
        add(0x6F, 1);
    }
    const std::pair<HandGroup, int> pairLines[] = {
        {hr::kPairLine3, 3}, {hr::kPairLine4, 4}, {hr::kPairLine5, 5}, {hr::kPairLine6, 6}};
    for (const auto& [g, length] : pairLines) {
        for (uint8_t top : group(r, g)) addLine(top, length, 2);
    }
    if (r.longPairLineCount()) addLine(r.longPairLineTop(), r.longPairLineLength(), 2);
    const std::pair<HandGroup, int> tripleLines[] = {
        {hr::kTripleLine2, 2}, {hr::kTripleLine3, 3}, {hr::kTripleLine4, 4}, {hr::kTripleLine5, 5}};
    for (const auto& [g, length] : tripleLines) {
        for (uint8_t top : group(r, g)) addLine(top, length, 3);
    }
    for (int k = 1; k <= r.straightCount(); ++k) addLine(r.straightTop(k), r.straightLength(k), 1);
    std::sort(out.begin(), out.end());
    return out;
}

// Turns the cards into the same kind of sorted key list as ranksOfRecord, so the two are equal
// exactly when the record uses each card's rank as often as the hand holds it.
std::vector<uint8_t> ranksOfHand(const std::vector<uint8_t>& hand) {
    std::vector<uint8_t> out;
    for (uint8_t c : hand) out.push_back(engineCardKey(c));
    std::sort(out.begin(), out.end());
    return out;
}

// Entries are numbered from 1, and the byte after a group's offset is its entry 0, which has to
// stay 0.
bool entriesZero(const HandRecord& r) {
    const HandGroup groups[] = {hr::kSingles, hr::kPairs, hr::kTriples, hr::kBombs, hr::kQuints, hr::kRocket,
                                hr::kPairLine3, hr::kPairLine4, hr::kPairLine5, hr::kPairLine6,
                                hr::kTripleLine2, hr::kTripleLine3, hr::kTripleLine4, hr::kTripleLine5};
    for (const HandGroup& g : groups) {
        if (r.bytes[g.offset + 1] != 0) return false;
    }
    return r.bytes[75] == 0 && r.bytes[98] == 0;
}

}  // namespace

TEST(HandDecomposition, EdgeCasesOfTheSplit) {
    Fixture f;
    {
        const HandRecord& r = f.decompose("");
        EXPECT_TRUE(std::all_of(r.bytes, r.bytes + hr::kSize, [](uint8_t b) { return b == 0; }));
    }
    {
        const HandRecord& r = f.decompose("34 sb 9");
        EXPECT_EQ(r.rocketCount(), 1);
        EXPECT_EQ(r.first(hr::kRocket), 0x5F);
        EXPECT_EQ(group(r, hr::kSingles), (std::vector<uint8_t>{3, 4, 9}));
        EXPECT_EQ(r.bombRocketCount(), 1);
    }
    {
        const HandRecord& r = f.decompose("b 94");
        EXPECT_EQ(group(r, hr::kSingles), (std::vector<uint8_t>{4, 9, 0x6F}));
    }
    {
        // A pair whose next rank lies outside the run is not broken once the straight has 5 ranks.
        const HandRecord& r = f.decompose("34567 88");
        ASSERT_EQ(r.straightCount(), 1);
        EXPECT_EQ(r.straightLength(1), 5);
        EXPECT_EQ(r.straightTop(1), 7);
        EXPECT_EQ(group(r, hr::kPairs), (std::vector<uint8_t>{8}));
        EXPECT_EQ(r.handCount(), 2);
    }
    {
        const HandRecord& r = f.decompose("33 44 55 66 77");
        EXPECT_EQ(r.straightCount(), 0);
        // Two straights from 3 to 7 would use the same ten cards but take two plays; the pair line
        // takes one.
        EXPECT_EQ(group(r, hr::kPairLine5), (std::vector<uint8_t>{7}));
        EXPECT_EQ(r.handCount(), 1);
    }
    {
        const HandRecord& r = f.decompose("333 444 555 666 777 888");
        EXPECT_EQ(r.straightCount(), 0);
        // The longest triple line group holds five ranks, so of the six triples in a row the
        // lowest five form it and the 8s stay a plain triple.
        EXPECT_EQ(group(r, hr::kTripleLine5), (std::vector<uint8_t>{7}));
        EXPECT_EQ(group(r, hr::kTriples), (std::vector<uint8_t>{8}));
    }
    {
        // A farmer while the landlord holds one card: pairs and triples stay unlined.
        const HandRecord& r = f.decompose("33 44 55 777 888", false, 9);
        EXPECT_EQ(r.count(hr::kPairLine3), 0);
        EXPECT_EQ(r.count(hr::kTripleLine2), 0);
        EXPECT_EQ(group(r, hr::kPairs), (std::vector<uint8_t>{3, 4, 5}));
        EXPECT_EQ(group(r, hr::kTriples), (std::vector<uint8_t>{7, 8}));
        // r and lined refer to the same work record, so the checks on r have to come before this
        // call. With landlordTopSingle at 0 the same cards do form lines.
        const HandRecord& lined = f.decompose("33 44 55 777 888", false, 0);
        EXPECT_EQ(group(lined, hr::kPairLine3), (std::vector<uint8_t>{5}));
        EXPECT_EQ(group(lined, hr::kTripleLine2), (std::vector<uint8_t>{8}));
    }
}

TEST(HandDecomposition, StraightsAndTheirExtensions) {
    struct Case {
        const char* hand;
        std::vector<std::pair<int, int>> straights;  // (length, top)
        std::vector<uint8_t> singles;
        int hands;
    };
    // The last number counts plays, including groups the row does not list: 345 666 7 gives one 6
    // to the straight and keeps the other two as a pair, which makes 2.
    const Case cases[] = {
        {"3456789TJQKA", {{12, 14}}, {}, 1},
        {"34567 9TJQK", {{5, 7}, {5, 13}}, {}, 2},
        // Two pairs lead to a single: the straight runs through them.
        {"34567 88 99 T", {{8, 10}}, {8, 9}, 3},
        // Three pairs keep their line.
        {"34567 88 99 TT J", {{5, 7}}, {11}, 3},
        // A triple is broken only while the straight is short of five ranks.
        {"345 666 7", {{5, 7}}, {}, 2},
        {"34567 888", {{5, 7}}, {}, 2},
        // A triple gives a pair to a pair line and its last card to the straight.
        {"34567 888 99 TT", {{6, 8}}, {}, 2},
    };
    Fixture f;
    for (const Case& c : cases) {
        const HandRecord& r = f.decompose(c.hand);
        std::vector<std::pair<int, int>> got;
        for (int k = 1; k <= r.straightCount(); ++k) got.emplace_back(r.straightLength(k), r.straightTop(k));
        EXPECT_EQ(got, c.straights) << c.hand;
        EXPECT_EQ(group(r, hr::kSingles), c.singles) << c.hand;
        EXPECT_EQ(r.handCount(), c.hands) << c.hand;
    }
}

TEST(HandDecomposition, SecondVariantLendsATriplesPairToALineAndExtendsTheStraight) {
    Fixture f;
    f.load(cards("34567 888 99 TT"));
    f.e.analysisIsLandlord = 1;
    decomposeHandVariantA(f.e);
    EXPECT_EQ(f.e.workHandRecord.straightLength(1), 5);
    EXPECT_EQ(group(f.e.workHandRecord, hr::kTriples), (std::vector<uint8_t>{8}));
    // Straight 3 to 7, the triple of 8s with one of the pairs, and the other pair: 3 plays. The
    // second variant below needs 2, since 88 99 TT becomes a line and the last 8 lengthens the
    // straight.
    EXPECT_EQ(f.e.workHandRecord.handCount(), 3);
    f.load(cards("34567 888 99 TT"));
    decomposeHandVariantB(f.e);
    const HandRecord& r = f.e.workHandRecord;
    EXPECT_EQ(r.straightLength(1), 6);
    EXPECT_EQ(r.straightTop(1), 8);
    EXPECT_EQ(group(r, hr::kPairLine3), (std::vector<uint8_t>{10}));
    EXPECT_EQ(r.handCount(), 2);
}

TEST(HandDecomposition, ATieBetweenTheFirstTwoKeepsTheFirst) {
    // The first two splits need 6 plays each but differ; the third is not
    // taken, so the plan is the first split's record.
    const char* const hand = "3 44 6 7 88 9 T J QQ KKK AA";
    Fixture f;
    // The deduced return type is HandRecord by value, so each result is a copy that the next run
    // does not overwrite.
    auto run = [&](void (*procedure)(RuleEngineState&)) {
        f.load(cards(hand));
        f.e.analysisIsLandlord = 1;
        procedure(f.e);
        return f.e.workHandRecord;
    };
    const HandRecord a = run(decomposeHandVariantA);
    const HandRecord b = run(decomposeHandVariantB);
    const HandRecord chosen = run(decomposeHand);
    // These two checks secure the premise: with different counts there would be no tie, and with
    // equal bytes the last line could not tell which split was kept.
    ASSERT_EQ(a.handCount(), b.handCount());
    ASSERT_NE(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_EQ(std::memcmp(&chosen, &a, sizeof a), 0);
}

TEST(HandDecomposition, HandCountRule) {
    struct Case {
        const char* hand;
        int recordCount;  // the record's own handCount
        int ofRecord;     // countHandsOfRecord
    };
    // A triple can carry one single or one pair: 3 5 7 999 is the triple with one single plus two
    // more singles, 3 plays. Two triples cannot carry the three pairs of 33 44 55, so that hand
    // stays at 2.
    const Case cases[] = {
        {"34567 b", 1, 2},            // a lone big joker among too many loose cards is free in the record
        {"333 5", 1, 1},              // the triple carries the single
        {"333 444 5 6", 1, 1},
        {"333 444 J", 1, 1},          // two slots, one loose card
        {"33 44 55 777 888 999", 1, 1},  // the 3-pair line rides on the triples
        {"33 44 55 777 888", 2, 2},
        {"3 5 7 999", 3, 3},
        {"3 5 7 9 J", 5, 5},
        {"2222", 0, 0},               // bombs are free
    };
    Fixture f;
    for (const Case& c : cases) {
        const HandRecord& r = f.decompose(c.hand);
        EXPECT_EQ(r.handCount(), c.recordCount) << c.hand;
        EXPECT_EQ(countHandsOfRecord(r), c.ofRecord) << c.hand;
    }
}

TEST(HandDecomposition, TopInventoryAndMultiplicity) {
    Fixture f;
    f.load(cards("345678 KKK AAA 2222"));
    buildTopInventory(f.e);
    const HandRecord top = f.e.workHandRecord;
    ASSERT_EQ(top.straightCount(), 1);
    EXPECT_EQ(top.straightLength(1), 6);
    EXPECT_EQ(top.straightTop(1), 8);
    EXPECT_EQ(group(top, hr::kBombs), (std::vector<uint8_t>{15}));
    EXPECT_EQ(group(top, hr::kTripleLine2), (std::vector<uint8_t>{14}));
    EXPECT_EQ(top.count(hr::kTripleLine3), 0);
    // Unlike a split, the inventory may list a card in several groups, highest first: the aces
    // stand in the triple line, as a triple, as a pair and three times as singles. The four 2s are
    // in none of these and appear as a bomb.
    EXPECT_EQ(group(top, hr::kTriples), (std::vector<uint8_t>{14, 13}));
    EXPECT_EQ(group(top, hr::kPairs), (std::vector<uint8_t>{14, 13}));
    EXPECT_EQ(group(top, hr::kSingles), (std::vector<uint8_t>{14, 14, 14, 13, 13, 13}));

    f.load(cards("345678 KKK AAA 2222"));
    buildMultiplicityRecord(f.e);
    const HandRecord& multi = f.e.workHandRecord;
    EXPECT_EQ(group(multi, hr::kTriples), (std::vector<uint8_t>{13, 14}));
    EXPECT_EQ(group(multi, hr::kPairs), (std::vector<uint8_t>{13, 14}));
    // Here a rank has one entry in a group, in rising order, whatever its count; the inventory
    // above had three singles for the aces.
    EXPECT_EQ(group(multi, hr::kSingles), (std::vector<uint8_t>{3, 4, 5, 6, 7, 8, 13, 14}));
    EXPECT_EQ(rankCounts(f.e)[kTwoIndex], 4);  // counts are left as dealt

    f.load(cards("33 44 55 66 77 88 99 sb"));
    buildTopInventory(f.e);
    const HandRecord& pairs = f.e.workHandRecord;
    EXPECT_EQ(pairs.longPairLineCount(), 1);
    EXPECT_EQ(pairs.longPairLineLength(), 7);
    EXPECT_EQ(pairs.longPairLineTop(), 9);
    EXPECT_EQ(group(pairs, hr::kPairLine3), (std::vector<uint8_t>{9, 9}));
    EXPECT_EQ(group(pairs, hr::kPairLine6), (std::vector<uint8_t>{9}));
    EXPECT_EQ(pairs.rocketCount(), 1);
    // The jokers are left to the rocket, so the singles start at 9; the list ends after six cards,
    // as for the first hand.
    EXPECT_EQ(group(pairs, hr::kSingles), (std::vector<uint8_t>{9, 9, 8, 8, 7, 7}));
}

// Seeded random hands of every size: each card is accounted for exactly once,
// the record's hand count follows from its groups, entry 0 of every group stays 0.
TEST(HandDecomposition, InvariantsOnSeededRandomHands) {
    // The fixed seed gives the same hands on each run with one standard library; another library
    // may draw other numbers from uniform_int_distribution.
    std::mt19937 rng(5);
    Fixture f;
    for (int iteration = 0; iteration < 4000; ++iteration) {
        const std::vector<uint8_t> deck = enginetest::shuffledDeck(rng);
        const int n = std::uniform_int_distribution<int>(0, 20)(rng);
        const std::vector<uint8_t> hand(deck.begin(), deck.begin() + n);
        // Two and three share no factor, so six iterations in a row cover landlord and farmer,
        // each with and without a landlord's top single.
        const bool landlord = (iteration & 1) != 0;
        const uint8_t landlordTopSingle = (iteration % 3 == 0) ? 9 : 0;
        f.load(hand);
        f.e.analysisIsLandlord = landlord ? 1 : 0;
        f.e.ai().landlordTopSingle = landlordTopSingle;
        using Procedure = void (*)(RuleEngineState&);
        for (Procedure p : {decomposeHand, decomposeHandVariantA, decomposeHandVariantB, decomposeHandVariantC}) {
            f.load(hand);
            p(f.e);
            const HandRecord& r = f.e.workHandRecord;
            ASSERT_EQ(ranksOfRecord(r), ranksOfHand(hand)) << "iteration " << iteration;
            // The recount uses countHandsForDecomposition because countHandsOfRecord can differ
            // from the stored count, as it does for 34567 b.
            ASSERT_EQ(r.handCount(), countHandsForDecomposition(r));
            ASSERT_EQ(r.bombRocketCount(), r.bombCount() + r.rocketCount());
            ASSERT_TRUE(entriesZero(r));
            for (int k = 1; k <= r.straightCount(); ++k) {
                ASSERT_GE(r.straightLength(k), 5);
                // 14 is the ace, so neither a 2 nor a joker may be in a straight.
                ASSERT_LE(r.straightTop(k), 14);
            }
        }
        // The chosen plan never needs more plays than the first decomposition.
        f.load(hand);
        decomposeHandVariantA(f.e);
        const int first = f.e.workHandRecord.handCount();
        f.load(hand);
        decomposeHand(f.e);
        const HandRecord chosen = f.e.workHandRecord;
        EXPECT_LE(chosen.handCount(), first);
        // The inventory and the multiplicity record take no cards away.
        f.load(hand);
        buildTopInventory(f.e);
        const uint8_t* counts = rankCounts(f.e);
        int total = 0;
        for (int i = 0; i < kRankIndexCount; ++i) total += counts[i];
        const bool rocket = counts[kSmallJokerIndex] == kBothJokersCount;
        // With both jokers the small joker's place holds kBothJokersCount, and the sum comes out
        // 10 too high: five cards with the rocket among them sum to 15.
        EXPECT_EQ(total - (rocket ? 10 : 0), n);
    }
}

// Malformed input (any bytes, duplicate cards) still ends and stays in bounds.
TEST(HandDecomposition, FuzzedBytesTerminate) {
    std::mt19937 rng(99);
    Fixture f;
    for (int iteration = 0; iteration < 20000; ++iteration) {
        const int n = std::uniform_int_distribution<int>(0, 20)(rng);
        std::vector<uint8_t> bytes(static_cast<size_t>(n));
        // Every other round draws from the ranks 3 to 6 only, so from 17 cards on some rank occurs
        // at least five times, more than a real deck holds; the other rounds use any byte value.
        const bool fewRanks = iteration % 2 == 0;
        for (uint8_t& b : bytes) {
            b = fewRanks ? static_cast<uint8_t>(std::uniform_int_distribution<int>(3, 6)(rng))
                         : static_cast<uint8_t>(rng() & 0xFF);
        }
        f.load(bytes);
        f.e.analysisIsLandlord = 1;
        decomposeHand(f.e);
        const HandRecord& r = f.e.workHandRecord;
        EXPECT_LE(r.singleCount(), hr::kSingles.capacity);
        EXPECT_LE(r.quintCount(), hr::kQuints.capacity);
        EXPECT_LE(r.straightCount(), hr::kStraightCapacity);
        f.load(bytes);
        buildTopInventory(f.e);
        f.load(bytes);
        buildMultiplicityRecord(f.e);
    }
}
