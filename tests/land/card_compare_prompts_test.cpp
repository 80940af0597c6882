// Comparison of two plays and the hint list of a hand, as tables of cases in
// card notation; the hint lists are checked in full, order included.
#include "CardNotation.h"
#include "LandLogic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cardtest::cards;
using cardtest::faces;

// `expected` is the code returned by compareCards. 1 means the first set stands, which includes
// ties such as 5 on 5; 2 means the next set wins; 3 means both are legal but cannot be compared,
// as 55 and 555; 0 means a set has no legal form, as 56 or 3344. An empty set is legal and loses
// to a real play, while two empty sets give 1.
struct CompareCase {
    const char* first;
    const char* next;
    int expected;
};

const CompareCase kCompareCases[] = {
    {"5", "5", 1},           {"5", "6", 2},          {"6", "5", 1},
    {"3333", "sb", 2},       {"sb", "3333", 1},      {"sb", "5", 1},
    {"sb", "", 1},           {"8888", "9999", 2},    {"TTTT", "9999", 1},
    {"8888", "8888", 1},     {"5", "3333", 2},       {"3333", "A", 1},
    {"55", "555", 3},        {"34567", "345678", 3}, {"5", "55", 3},
    {"5", "", 1},            {"", "5", 2},           {"", "", 1},
    {"55", "56", 0},         {"56", "55", 0},        {"3344", "", 0},
    {"34567", "45678", 2},   {"33344456", "44455537", 2},
    {"3334", "3335", 1},     {"AAA22", "KKK33", 1},  {"555567", "666634", 2},
};

TEST(CompareCards, Table) {
    for (const CompareCase& c : kCompareCases) {
        // Built anew for each case because compareCards sorts the sets it is given; the failure
        // message therefore prints the notation from the table and not the vectors.
        auto first = cards(c.first);
        auto next = cards(c.next);
        CardTypeResult firstResult;
        CardTypeResult nextResult;
        EXPECT_EQ(LandLogic::compareCards(first.data(), next.data(),
                                          static_cast<int>(first.size()),
                                          static_cast<int>(next.size()), firstResult, nextResult),
                  c.expected)
            << "'" << c.first << "' then '" << c.next << "'";
    }
}

// Callers can rely on two side effects: both results are filled in, and both card arrays are
// reordered in place from high to low. The key of a line is its top card, so 34567 has key 7 and
// 45678 has key 8.
TEST(CompareCards, LeavesBothResultsAndSortsBothSets) {
    auto first = cards("34567");
    auto next = cards("45678");
    CardTypeResult firstResult;
    CardTypeResult nextResult;
    LandLogic::compareCards(first.data(), next.data(), 5, 5, firstResult, nextResult);
    EXPECT_EQ(firstResult.type, CT_SINGLE_LINE);
    EXPECT_EQ(firstResult.key, 7);
    EXPECT_EQ(nextResult.key, 8);
    EXPECT_EQ(faces(first), "76543");
    EXPECT_EQ(faces(next), "87654");
}

// Ten pairs and a K make 21 cards. The answer is 0, the code also used for a set without a legal
// form, and this call passes no result objects.
TEST(CompareCards, SetsAboveTwentyCardsAreInvalid) {
    auto big = cards("33445566778899TTJJQQK");
    auto single = cards("5");
    EXPECT_EQ(LandLogic::compareCards(single.data(), big.data(), 1, 21), 0);
}

// `turn` is the play to beat, and an empty one means there is none. `expected` lists the hints in
// the order they are returned, each with its cards in the order they are stored.
struct PromptCase {
    const char* turn;
    const char* hand;
    std::vector<std::string> expected;
};

// Hints come list by list, not by value alone. For turn 5 and hand 3 55 666 7777 8, the singles
// give 8, the pairs give nothing above 5, the triples give 6, the fours give 7, and the bomb 7777
// closes the list. A value is thus hinted once as a single even when held several times. An empty
// turn or one without a legal form, such as 56, yields just bombs and the rocket. For single
// kickers a value counts once, so 5555 666 7 cannot fill two kickers and leaves the bomb alone.
const PromptCase kPromptCases[] = {
    // singles from every list above the turn, then the bombs
    {"9", "TTJ3333", {"J", "T", "3333"}},
    {"5", "s", {"s"}},
    {"5", "3 55 666 7777 8", {"8", "6", "7", "7777"}},
    {"2", "sb", {"s", "b", "bs"}},
    // pairs and triples, each list ascending
    {"44", "3 55 666 7777 8", {"55", "66", "77", "7777"}},
    {"444", "333 555 7777 2", {"555", "777", "7777"}},
    // lines: windows by ascending top
    {"34567", "456789", {"87654", "98765"}},
    {"34567", "4567", {}},
    {"89TJQ", "9TJQKA2", {"KQJT9", "AKQJT"}},
    {"334455", "55 66 77 88 9", {"776655", "887766"}},
    {"333444", "555 666 777 8", {"666555", "777666"}},
    // triple with kickers
    {"3334", "555 66 8 9", {"5558"}},
    {"3334", "555 66", {"5556"}},
    {"3334", "5555 6", {"5555", "5555"}},
    {"3334", "555", {}},
    {"33344", "555 66 777 8", {"55566", "77766"}},
    {"33344", "555 8", {}},
    {"33344", "5555 777", {"77755", "55577", "5555"}},
    // triple lines with kickers
    {"33344456", "555666 7 8 99", {"66655578"}},
    {"33344456", "555666 99 TT", {"6665559T"}},
    {"33344456", "5555 666 7 8", {"66655578", "5555"}},
    {"33344456", "5555 666 7", {"5555"}},
    {"3334445566", "555666 77 8888 9", {"6665557788", "8888"}},
    {"3334445566", "555666 8888", {"6665558888", "8888"}},
    {"3334445566", "555666 77 9", {}},
    // four with kickers
    {"333345", "6666 7 99 K", {"66667K", "6666"}},
    {"333345", "6666 99", {"6666"}},  // kickers are one card per value,
    {"33334455", "6666 77 99 K", {"66667799", "6666"}},
    {"33334455", "6666 7777", {"66667777", "77776666", "6666", "7777"}},
    // bombs and the rocket
    {"6666", "5555 7777 sb", {"7777", "bs"}},
    {"sb", "5555 sb", {}},
    {"", "9999 3333 sb", {"3333", "9999", "bs"}},
    {"56", "5555 sb", {"5555", "bs"}},
    {"5", "", {}},
};

// Reads `count` cards from each record and keeps the order of the records, since the table checks
// that order too.
std::vector<std::string> promptFaces(const std::vector<PromptRecord>& prompts) {
    std::vector<std::string> out;
    for (const PromptRecord& p : prompts) out.push_back(faces(p.cards, p.count));
    return out;
}

TEST(Prompts, Table) {
    for (const PromptCase& c : kPromptCases) {
        auto turn = cards(c.turn);
        auto hand = cards(c.hand);
        std::vector<PromptRecord> prompts;
        const bool any = LandLogic::getPrompts(hand.data(), static_cast<int>(hand.size()),
                                               turn.data(), static_cast<int>(turn.size()),
                                               prompts);
        EXPECT_EQ(promptFaces(prompts), c.expected)
            << "turn '" << c.turn << "' hand '" << c.hand << "'";
        // The return value must agree with the list: true exactly when there is at least one hint.
        EXPECT_EQ(any, !c.expected.empty());
    }
}

// The lone J comes before the T although it is higher, because the two Ts form a pair and pairs
// are searched after singles. From that pair the hint takes 0x010A, the card with the higher suit.
TEST(Prompts, RecordsCarryKeyCountAndHighestSuitFirst) {
    const CardWord hand[] = {0x000A, 0x010A, 0x000B};
    CardWord handCopy[3] = {hand[0], hand[1], hand[2]};
    CardWord turn[] = {0x0009};
    // Starting with three records and ending with two shows that the call replaces the list and
    // does not append to it.
    std::vector<PromptRecord> prompts(3);  // stale content is cleared
    ASSERT_TRUE(LandLogic::getPrompts(handCopy, 3, turn, 1, prompts));
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].cards[0], 0x000B);
    EXPECT_EQ(prompts[0].key, 11);
    EXPECT_EQ(prompts[0].count, 1);
    EXPECT_EQ(prompts[1].cards[0], 0x010A);
    EXPECT_EQ(prompts[1].key, 10);

    auto line = cards("34567");
    auto hand2 = cards("456789");
    // The same vector is reused, so the two earlier hints must disappear here as well. The keys 8
    // and 9 are the tops of 87654 and 98765.
    LandLogic::getPrompts(hand2.data(), 6, line.data(), 5, prompts);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].key, 8);
    EXPECT_EQ(prompts[1].key, 9);
    EXPECT_EQ(prompts[1].count, 5);
}

// The limit applies to the hand and to the turn separately.
TEST(Prompts, OversizedSetsGiveNone) {
    auto hand = cards("33445566778899TTJJQQK");  // 21 cards
    auto turn = cards("3");
    std::vector<PromptRecord> prompts;
    EXPECT_FALSE(LandLogic::getPrompts(hand.data(), 21, turn.data(), 1, prompts));
    EXPECT_TRUE(prompts.empty());
    auto hand2 = cards("3333");
    // A hand of 3333 would offer its bomb against a short turn without a legal form, but against a
    // turn of 21 cards it gets no hint at all.
    EXPECT_FALSE(LandLogic::getPrompts(hand2.data(), 4, hand.data(), 21, prompts));
}

// Five cards of one value do not make the call fail. The 6 sorts ahead of the 5s and is already
// recorded when the analysis stops, so it is hinted, while neither a single 5 nor a bomb of 5s
// appears even though 5 beats the turn's 3.
TEST(Prompts, HandWithFiveOfAValueIsHintedFromItsPartialAnalysis) {
    // Sorted: 6, then five 5s; the analysis stops at the 5s.
    CardWord hand[] = {0x0005, 0x0105, 0x0205, 0x0305, 0x0005, 0x0006};
    CardWord turn[] = {0x0003};
    std::vector<PromptRecord> prompts;
    ASSERT_TRUE(LandLogic::getPrompts(hand, 6, turn, 1, prompts));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].cards[0], 0x0006);
}

}  // namespace
