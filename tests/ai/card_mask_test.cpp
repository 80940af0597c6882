// Card sets: the tables, the classifier's quirks and a cross-check against a
// count-based classifier, the follow rule, the card picker and aiRandom.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "AIRandom.h"
#include "AITestCards.h"
#include "CardMask.h"
#include "ThreadRandom.h"

namespace {

// Checks card sets held as 64-bit masks, where bit suit * 16 + rank stands for one card. Hands are
// mostly written as text, turned into masks by cards(), and classify() bundles the classifier's
// return value and its two out-parameters into one comparable value. That value is checked against
// a fixed table and, over seeded random sets, against referenceClassify, which works from copies
// per rank instead of bit tables. The remaining tests pin the lookup tables, the follow rule, the
// listers' order and the random sequences, so reordering results or drawing one number more breaks
// them.
struct Classified {
    int type;
    int key;
    int second;
    bool operator==(const Classified& o) const { return type == o.type && key == o.key && second == o.second; }
};

// Declared in the same namespace as Classified so that gtest finds it by argument-dependent lookup
// and prints a failed comparison as type, key and second rather than as raw bytes.
std::ostream& operator<<(std::ostream& os, const Classified& c) {
    return os << cardTypeName(static_cast<unsigned>(c.type)) << " key " << c.key << " second " << c.second;
}

Classified classify(CardMask m) {
    int32_t key = 0, second = 0;
    const CardType type = classifyCardMask(m, key, second);
    return {type, key, second};
}

// Each row starts with its number of entries. In the rank lists the ranks follow: 0x81 has bits 0
// and 7, giving 2, 0, 7. In the run tables first/last pairs follow: 0xFDF lacks bit 5, so it
// splits into 0-4 and 6-11, giving 2, 0, 4, 6, 11. Unused slots are zero.
TEST(CardTables, EntriesFollowTheirRule) {
    EXPECT_EQ((std::array<uint8_t, 9>{0, 0, 0, 0, 0, 0, 0, 0, 0}), rankListTable[0]);
    EXPECT_EQ((std::array<uint8_t, 9>{2, 0, 1, 0, 0, 0, 0, 0, 0}), rankListTable[3]);
    EXPECT_EQ((std::array<uint8_t, 9>{2, 0, 7, 0, 0, 0, 0, 0, 0}), rankListTable[0x81]);
    EXPECT_EQ((std::array<uint8_t, 9>{8, 0, 1, 2, 3, 4, 5, 6, 7}), rankListTable[255]);
    EXPECT_EQ((std::array<uint8_t, 5>{1, 0, 4, 0, 0}), straightRunTable[0x1F]);
    EXPECT_EQ((std::array<uint8_t, 5>{1, 2, 6, 0, 0}), straightRunTable[0x7C]);
    EXPECT_EQ((std::array<uint8_t, 5>{1, 0, 5, 0, 0}), straightRunTable[0x3F]);
    EXPECT_EQ((std::array<uint8_t, 5>{2, 0, 4, 6, 11}), straightRunTable[0xFDF]);
    EXPECT_EQ((std::array<uint8_t, 7>{1, 0, 2, 0, 0, 0, 0}), pairRunTable[0x07]);
    EXPECT_EQ((std::array<uint8_t, 9>{1, 0, 1, 0, 0, 0, 0, 0, 0}), tripleRunTable[0x03]);
    EXPECT_EQ((std::array<uint8_t, 9>{1, 2, 3, 0, 0, 0, 0, 0, 0}), tripleRunTable[0x0C]);
    EXPECT_EQ((std::array<uint8_t, 9>{4, 0, 1, 3, 4, 6, 7, 9, 10}), tripleRunTable[0x6DB]);
    EXPECT_EQ(16, popcountTable[0xFFFF]);
    EXPECT_EQ(54, cardCount(kFullDeckMask));
    // The count of 54 alone would not notice a misplaced bit. Bits 13 to 15 of suits 0 to 2 and
    // bit 63 name no card, because both jokers sit in the suit 3 lane.
    EXPECT_EQ(0u, kFullDeckMask & ((0x7ULL << 13) | (0x7ULL << 29) | (0x7ULL << 45) | (1ULL << 63)));
}

TEST(CardTables, RankSetsCountCopies) {
    // The sets are nested: the rank held four times (bit 3) appears in all of them, the triple
    // (bit 2) in all but fourRanks. The jokers are single cards, so bits 13 and 14 show up only in
    // anyRanks, as 0x6000.
    const CardMask m = cards("3 44 555 6666 s b");
    EXPECT_EQ(0x600F, anyRanks(m));
    EXPECT_EQ(0x000E, pairRanks(m));
    EXPECT_EQ(0x000C, tripleRanks(m));
    EXPECT_EQ(0x0008, fourRanks(m));
    EXPECT_EQ(14, rankOfSet(0x4000));
    EXPECT_EQ(3, rankOfSet(0x0008));
}

struct QuirkCase {
    const char* hand;
    Classified expected;
};

TEST(ClassifyCardMask, QuirkCases) {
    const QuirkCase cases[] = {
        {"", {CT_NONE, 0, 0}},
        {"b", {CT_SINGLE, 14, 0}},
        {"sb", {CT_ROCKET, 0, 0}},
        {"s2", {CT_ERROR, 0, 0}},
        {"22", {CT_DOUBLE, 12, 0}},
        {"333sb", {CT_ERROR, 0, 0}},
        {"3333", {CT_BOMB, 0, 0}},
        {"3335", {CT_THREE_SAME_ONE, 0, 0}},
        {"33334", {CT_ERROR, 0, 0}},
        {"333345", {CT_FOUR_SAME_ONE, 0, 0}},
        {"3333sb", {CT_FOUR_SAME_ONE, 0, 0}},
        {"33334444", {CT_ERROR, 0, 0}},
        {"33334455", {CT_FOUR_SAME_TWO, 0, 0}},
        {"34567", {CT_SINGLE_LINE, 0, 4}},
        {"TJQKA", {CT_SINGLE_LINE, 7, 11}},
        {"JQKA2", {CT_ERROR, 0, 0}},
        {"3456789TJQKA", {CT_SINGLE_LINE, 0, 11}},
        {"33355", {CT_THREE_SAME_TWO, 0, 0}},
        {"334455", {CT_DOUBLE_LINE, 0, 2}},
        {"333444555", {CT_THREE_SAME_LINE, 0, 2}},
        {"333444555777", {CT_THREE_SAME_LINE_ONE, 0, 2}},
        {"33344455", {CT_THREE_SAME_LINE_ONE, 0, 1}},
        {"333444555666 9999", {CT_ERROR, 0, 0}},
        {"333444 5555", {CT_THREE_SAME_LINE_TWO, 0, 1}},
        {"333444555666", {CT_THREE_SAME_LINE, 0, 3}},
        {"333444 sb", {CT_THREE_SAME_LINE_ONE, 0, 1}},
        {"3456", {CT_ERROR, 0, 0}},
        {"3344", {CT_ERROR, 0, 0}},
    };
    // Keys are rank indexes, and for lines second is the last rank: "TJQKA" gives 7 and 11.
    // "JQKA2" fails because a 2 cannot join a line.
    for (const QuirkCase& c : cases) EXPECT_EQ(c.expected, classify(cards(c.hand))) << "hand " << c.hand;
    // 21 cards never classify, even as a line.
    EXPECT_EQ(CT_ERROR, classify(cards("33445566778899TTJJQQK")).type);
}

// An independent classifier over rank counts, written from the same rules.
struct Runs {
    // Counts every run that is long enough, while first and last describe only the lowest one.
    // Callers therefore test for count == 1 before they use the bounds.
    int count = 0;
    int first = 0;
    int last = 0;
};

// Scans ranks 0 to 11 only, which keeps 2s and jokers out of lines. With skipFours a rank held
// four times acts as a gap: 333 444 5555 with three copies wanted gives the run 0-2 without it and
// 0-1 with it.
Runs runsOf(const int* counts, int minCopies, int minLength, bool skipFours = false) {
    Runs runs;
    int rank = 0;
    while (rank < 12) {
        auto in = [&](int r) { return counts[r] >= minCopies && !(skipFours && counts[r] == 4); };
        if (!in(rank)) {
            ++rank;
            continue;
        }
        const int first = rank;
        while (rank < 12 && in(rank)) ++rank;
        // Here rank is one past the run, so for 34567 first is 0, rank is 5, the length is 5 and
        // the last rank is 4.
        if (rank - first >= minLength) {
            if (++runs.count == 1) {
                runs.first = first;
                runs.last = rank - 1;
            }
        }
    }
    return runs;
}

// The order of the tests matters, since one set can fit several shapes: 333444555666 is a plain
// triple line of length 12 / 3 and has to be returned before the winged shapes are tried.
Classified referenceClassify(CardMask m) {
    int counts[15] = {};
    int n = 0;
    for (int bit = 0; bit < 64; ++bit) {
        if (m & (CardMask(1) << bit)) {
            // The low four bits of a bit position are the rank; the suit is dropped.
            ++counts[bit & 15];
            ++n;
        }
    }
    auto ranksWith = [&](int lo, int hi) {
        int k = 0;
        for (int r = 0; r < 15; ++r) k += counts[r] >= lo && counts[r] <= hi;
        return k;
    };
    auto lowestWith = [&](int lo) {
        for (int r = 0; r < 15; ++r) {
            if (counts[r] >= lo) return r;
        }
        return -1;
    };
    // These count ranks, not cards, and they overlap: a rank held four times adds one to singles,
    // triples and fours alike.
    const int singles = ranksWith(1, 4), triples = ranksWith(3, 4), fours = ranksWith(4, 4);
    if (n > 20) return {CT_ERROR, 0, 0};
    if (n == 0) return {CT_NONE, 0, 0};
    if (n == 1) return {CT_SINGLE, lowestWith(1), 0};
    if (n == 2) {
        if (counts[13] && counts[14]) return {CT_ROCKET, 0, 0};
        return lowestWith(2) >= 0 ? Classified{CT_DOUBLE, lowestWith(2), 0} : Classified{CT_ERROR, 0, 0};
    }
    if (n == 3) return triples ? Classified{CT_THREE_SAME, lowestWith(3), 0} : Classified{CT_ERROR, 0, 0};
    if (n == 4 && fours) return {CT_BOMB, lowestWith(4), 0};
    if (n == 4 && triples && singles > 1) return {CT_THREE_SAME_ONE, lowestWith(3), 0};
    const Runs straight = runsOf(counts, 1, 5);
    // Five cards that contain a run of five ranks have no card left over, so no length check is
    // needed here, unlike for the longer lines below.
    if ((n == 4 || n == 5) && straight.count == 1) return {CT_SINGLE_LINE, straight.first, straight.last};
    if ((n == 4 || n == 5) && triples && ranksWith(2, 2) > 0) return {CT_THREE_SAME_TWO, lowestWith(3), 0};
    if (n < 13 && straight.count == 1 && straight.last - straight.first + 1 == n) {
        return {CT_SINGLE_LINE, straight.first, straight.last};
    }
    const Runs pairLine = runsOf(counts, 2, 3);
    // Comparing the run length with n / 2 proves that all cards are used. Each rank in the run has
    // at least two copies, so 334455 (length 3, n 6) leaves no room for a third copy or a kicker.
    if (n % 2 == 0 && pairLine.count == 1 && pairLine.last - pairLine.first + 1 == n / 2) {
        return {CT_DOUBLE_LINE, pairLine.first, pairLine.last};
    }
    const Runs tripleLine = runsOf(counts, 3, 2);
    if (n % 3 == 0 && tripleLine.count == 1 && tripleLine.last - tripleLine.first + 1 == n / 3) {
        return {CT_THREE_SAME_LINE, tripleLine.first, tripleLine.last};
    }
    // Kickers may repeat a rank: in 333444555777 the run is 0-2 and 12 / 4 is 3, so the 7s serve
    // as three single kickers. A rank held four times rules the shape out.
    if (n % 4 == 0 && !fours && tripleLine.count == 1 && tripleLine.last - tripleLine.first + 1 == n / 4) {
        return {CT_THREE_SAME_LINE_ONE, tripleLine.first, tripleLine.last};
    }
    const Runs winged = runsOf(counts, 3, 2, true);
    // A rank held four times can serve as two pair kickers: 333 444 5555 has 10 cards, a run of
    // length 2 and 0 + 2 * 1 pairs, which equals 10 / 5.
    if (n % 5 == 0 && winged.count == 1 && winged.last - winged.first + 1 == n / 5 &&
        ranksWith(2, 2) + 2 * fours == n / 5) {
        return {CT_THREE_SAME_LINE_TWO, winged.first, winged.last};
    }
    if (n == 6 && fours) return {CT_FOUR_SAME_ONE, lowestWith(4), 0};
    // Beside the four, four cards remain, so two ranks with two or three copies must be two pairs.
    // 33334444 has no such rank and falls through to the error.
    if (n == 8 && fours && ranksWith(2, 3) == 2) return {CT_FOUR_SAME_TWO, lowestWith(4), 0};
    return {CT_ERROR, 0, 0};
}

// Half the sets are uniform subsets of the deck; the other half pile copy
// counts onto neighbouring ranks, so lines and kicker shapes occur.
CardMask randomCardSet(std::mt19937& rng) {
    CardMask m = 0;
    if (rng() % 2 == 0) {
        // Sizes run from 0 to 22, so empty sets and sets above the 20-card limit both occur. The
        // loop counts cards in the mask because a repeated draw adds nothing.
        const int size = static_cast<int>(rng() % 23);
        while (cardCount(m) < size) {
            const int card = static_cast<int>(rng() % 54);
            // Cards 0 to 51 split into suit and rank by 13; 52 and 53 become ranks 13 and 14, the
            // jokers, in suit 3.
            m |= card < 52 ? cardBit(card / 13, card % 13) : cardBit(3, card - 39);
        }
        return m;
    }
    // Lines want the same count on every rank of a window: half the
    // structured sets keep one base count and disturb it now and then.
    const bool even = rng() % 2 == 0;
    const int base = 1 + static_cast<int>(rng() % 3);
    const int first = static_cast<int>(rng() % 13);
    const int width = 1 + static_cast<int>(rng() % (even ? 12 : 7));
    for (int rank = first; rank < first + width && rank < 13; ++rank) {
        const int copies = even ? (rng() % 6 == 0 ? static_cast<int>(rng() % 5) : base) : static_cast<int>(rng() % 5);
        for (int suit = 0; suit < copies; ++suit) m |= cardBit(suit, rank);
    }
    if (rng() % 8 == 0) m |= cardBit(3, kRankSmallJoker);
    if (rng() % 8 == 0) m |= cardBit(3, kRankBigJoker);
    return m;
}

TEST(ClassifyCardMask, AgreesWithCountBasedReference) {
    // The engine's sequence is fixed by the standard and only % is applied to it, so a seed
    // reproduces the same sets on any platform.
    std::mt19937 rng(20261217);
    int mismatches = 0;
    for (int i = 0; i < 100000; ++i) {
        const CardMask m = randomCardSet(rng);
        const Classified got = classify(m);
        const Classified want = referenceClassify(m);
        // The counter moves only on a mismatch and just the first five are printed, which keeps a
        // broken classifier from flooding the log; the total is still checked after the loop.
        if (!(got == want) && ++mismatches <= 5) {
            ADD_FAILURE() << std::hex << "mask 0x" << m << std::dec << ": got " << got << ", want " << want;
        }
    }
    EXPECT_EQ(0, mismatches);
}

struct FollowCase {
    Classified last;
    Classified next;
    bool beats;
};

TEST(CanFollowPlay, Table) {
    const FollowCase cases[] = {
        {{CT_ROCKET, 0, 0}, {CT_BOMB, 12, 0}, false},
        {{CT_ROCKET, 0, 0}, {CT_ROCKET, 0, 0}, false},
        {{CT_BOMB, 5, 0}, {CT_ROCKET, 0, 0}, true},
        {{CT_BOMB, 5, 0}, {CT_BOMB, 6, 0}, true},
        {{CT_BOMB, 5, 0}, {CT_BOMB, 5, 0}, false},
        {{CT_BOMB, 5, 0}, {CT_FOUR_SAME_ONE, 9, 0}, false},
        {{CT_SINGLE_LINE, 0, 4}, {CT_SINGLE_LINE, 1, 6}, false},
        {{CT_SINGLE_LINE, 0, 4}, {CT_SINGLE_LINE, 1, 5}, true},
        {{CT_SINGLE, 7, 0}, {CT_SINGLE, 7, 0}, false},
        {{CT_SINGLE, 7, 0}, {CT_DOUBLE, 9, 0}, false},
        {{CT_SINGLE, 7, 0}, {CT_BOMB, 0, 0}, true},
        {{CT_NONE, 0, 0}, {CT_SINGLE, 3, 0}, false},
        {{CT_ERROR, 0, 0}, {CT_BOMB, 3, 0}, false},
        {{14, 0, 0}, {CT_BOMB, 3, 0}, false},
        {{17, 0, 0}, {CT_BOMB, 3, 0}, false},
    };
    for (const FollowCase& c : cases) {
        EXPECT_EQ(c.beats, canFollowPlay(c.last.type, c.last.key, c.last.second, c.next.type, c.next.key,
                                         c.next.second))
            << c.last << " then " << c.next;
    }
}

// A refusal is the all-ones mask, which cannot be mistaken for a hand because bit 63 is no card.
// Zero copies is a valid request with an empty result, so callers must tell 0 from a refusal.
TEST(PickRankCards, TakesSuitsInOrderOrRefuses) {
    const CardMask hand = cards("55 7 s");
    EXPECT_EQ(cardBit(0, 2) | cardBit(1, 2), pickRankCards(hand, 2, 2));
    EXPECT_EQ(~CardMask(0), pickRankCards(hand, 2, 3));
    EXPECT_EQ(0u, pickRankCards(hand, 2, 0));
    EXPECT_EQ(cardBit(3, kRankSmallJoker), pickRankCards(hand, kRankSmallJoker, 1));
    EXPECT_EQ(~CardMask(0), pickRankCards(hand, 15, 1));
}

TEST(Listers, KickerCombinationsInOrder) {
    std::vector<RankCombo> threeOne;
    listThreeWithOne(cards("333 444 7"), threeOne);
    ASSERT_EQ(4u, threeOne.size());  // (ranks held - 1) x triples
    EXPECT_EQ(0, threeOne[0].main);
    EXPECT_EQ(1, threeOne[0].kickers[0]);
    EXPECT_EQ(1, threeOne[2].main);
    EXPECT_EQ(0, threeOne[2].kickers[0]);

    std::vector<RankCombo> fourTwo;
    listFourWithTwo(cards("5555 3 4 s"), fourTwo);
    // The kicker ranks are 0, 1 and 13, giving the pairs 0-1, 0-13 and 1-13 in that order. The
    // size is asserted first because the lines below index into the list.
    ASSERT_EQ(3u, fourTwo.size());
    EXPECT_EQ(0, fourTwo[0].kickers[0]);
    EXPECT_EQ(1, fourTwo[0].kickers[1]);
    EXPECT_EQ(13, fourTwo[2].kickers[1]);

    // 333 444 555 + 9 J: windows 3-4 (kickers from 5, 9, J: 3 pairs), 3-5
    // (needs 3 kickers from 9, J: none), 4-5 (kickers from 3, 9, J: 3 pairs).
    std::vector<ThreeLineCombo> lines;
    listThreeLineWithOnes(cards("333444555 9 J"), lines);
    ASSERT_EQ(6u, lines.size());
    EXPECT_EQ(0, lines[0].start);
    EXPECT_EQ(1, lines[0].end);
    EXPECT_EQ(2, lines[0].kickers[0]);
    EXPECT_EQ(6, lines[0].kickers[1]);
    EXPECT_EQ(1, lines[3].start);
    EXPECT_EQ(0, lines[3].kickers[0]);
}

// The second argument counts rank groups, not cards: a triple line with single kickers and 4
// groups is two triples plus two singles, 8 cards; with pair kickers it is 6 + 4 = 10.
TEST(CardCountOfPlay, Table) {
    EXPECT_EQ(7, cardCountOfPlay(CT_SINGLE_LINE, 7));
    EXPECT_EQ(8, cardCountOfPlay(CT_THREE_SAME_LINE_ONE, 4));
    EXPECT_EQ(10, cardCountOfPlay(CT_THREE_SAME_LINE_TWO, 4));
    EXPECT_EQ(8, cardCountOfPlay(CT_FOUR_SAME_TWO, 3));
    EXPECT_EQ(0, cardCountOfPlay(CT_NONE, 0));
}

TEST(AIRandomGenerator, SeedOneGivesTheRuntimeSequence) {
    seedAIRandom(1);
    EXPECT_EQ(41, aiRandom(32768));
    EXPECT_EQ(18467, aiRandom(32768));
    EXPECT_EQ(6334 % 100, aiRandom(100));
    // aiRandom(1) is always 0 but still advances the state.
    EXPECT_EQ(0, aiRandom(1));
    // The draw skipped by aiRandom(1) is 26500, the fourth value in the thread generator test
    // below, so the fifth value comes next.
    EXPECT_EQ(19169, aiRandom(32768));
}

TEST(AIRandomGenerator, ShufflesDrawFromTheThreadGenerator) {
    threadSrand(1);
    EXPECT_EQ(41, threadRand());
    EXPECT_EQ(18467, threadRand());
    EXPECT_EQ(6334, threadRand());
    EXPECT_EQ(26500, threadRand());
}

}  // namespace
