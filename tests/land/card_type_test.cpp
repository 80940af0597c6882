// Grouping and play-type recognition: one table of sets with the type, key and
// canonical card order each must get, plus the positional shape test and the
// recognition with a wild value.
#include "CardNotation.h"
#include "LandLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using cardtest::cards;
using cardtest::faces;

TEST(CardOrder, SortsByLogicValueThenSuit) {
    CardWord set[] = {0x0003, 0x0103, 0x0401, 0x0002, 0x0301};
    LandLogic::sortCards(set, 5);
    // The joker leads, then the 2, which ranks above the ace (16 against 14). The two 3s come
    // last, with suit 1 before suit 0.
    const CardWord expected[] = {0x0401, 0x0002, 0x0301, 0x0103, 0x0003};
    EXPECT_TRUE(std::equal(set, set + 5, expected));
}

TEST(CardAnalysis, GroupsAndValueLists) {
    auto set = cards("3 55 777 9999 A 2 b");
    CardAnalysis a;
    ASSERT_TRUE(LandLogic::analyseCards(set.data(), static_cast<int>(set.size()), a));
    EXPECT_EQ(a.cardCount, 13);
    // Each value is listed once, by its exact count, so the four 9s add nothing to the pairs or
    // threes. Values run downwards: joker 19, the 2 as 16, the ace as 14, then 3.
    EXPECT_EQ(a.singleCount, 4);
    EXPECT_EQ((std::vector<int>(a.singleValues, a.singleValues + 4)),
              (std::vector<int>{19, 16, 14, 3}));
    EXPECT_EQ(a.pairCount, 1);
    EXPECT_EQ(a.pairValues[0], 5);
    EXPECT_EQ(a.threeValues[0], 7);
    EXPECT_EQ(a.fourValues[0], 9);
    EXPECT_EQ(a.findGroup(9).count, 4);
    EXPECT_EQ(a.findGroup(9).cards[0], 0x0309);  // highest suit first
    EXPECT_EQ(a.findGroup(20).value, 20);        // empty groups keep their value
    EXPECT_EQ(a.findGroup(20).count, 0);
}

// Analysis works from the highest value down and gives up at the oversized group. Counts gathered
// before that point stay in the result, so a caller must look at the return value before using
// them.
TEST(CardAnalysis, MoreThanFourOfAValueStopsThere) {
    CardWord set[] = {0x0005, 0x0105, 0x0205, 0x0305, 0x0005, 0x0006};
    CardAnalysis a;
    EXPECT_FALSE(LandLogic::analyseCards(set, 6, a));
    EXPECT_EQ(a.singleCount, 1);  // the 6 was grouped before the 5s
    EXPECT_EQ(a.fourCount, 0);
}

TEST(CardAnalysis, InvalidWordsUseThisAnalysisSpareGroup) {
    CardWord set[] = {0x0000, 0x000F};  // logic values 0 and 15 have no group
    CardAnalysis a;
    ASSERT_TRUE(LandLogic::analyseCards(set, 2, a));
    EXPECT_EQ(a.singleCount, 2);
    // The spare group is a member of the analysis object. If it were shared, a word without a
    // group in one analysis could show up in another.
    EXPECT_EQ(&a.findGroup(0), &a.spare);
    CardAnalysis other;
    EXPECT_NE(&other.findGroup(0), &a.findGroup(0));
}

struct TypeCase {
    const char* set;
    CardType type;
    // The value that ranks the play: the top of a line, or the highest triple or four. Kickers
    // don't affect it, so 33344 has key 3. It is 0 for CT_NONE and CT_ERROR.
    int key;
    const char* canonical;  // expected cards in notation; nullptr: not checked
};

// Runs end at the ace, so JQKA2 and AAA222 fail. Pairs and fours can serve as kickers: 555566
// counts as a four with two cards, and in 3334445555 the four 5s are two pairs. Of two fours the
// higher gives the key, as in 55558888 with key 8. Triples that don't follow each other form no
// line, as in 333444666789.
const TypeCase kTypeCases[] = {
    {"", CT_NONE, 0, ""},
    {"5", CT_SINGLE, 5, "5"},
    {"2", CT_SINGLE, 16, "2"},
    {"b", CT_SINGLE, 19, "b"},
    {"sb", CT_ROCKET, 19, "bs"},
    {"sx", CT_ERROR, 0, ""},
    {"35", CT_ERROR, 0, ""},
    {"3456", CT_ERROR, 0, ""},
    {"34567", CT_SINGLE_LINE, 7, "76543"},
    {"TJQKA", CT_SINGLE_LINE, 14, "AKQJT"},
    {"JQKA2", CT_ERROR, 0, ""},
    {"33", CT_DOUBLE, 3, "33"},
    {"3344", CT_ERROR, 0, ""},
    {"334455", CT_DOUBLE_LINE, 5, "554433"},
    {"335566", CT_ERROR, 0, ""},
    {"33445566778899TTJJQQ", CT_DOUBLE_LINE, 12, "QQJJTT998877665544 33"},
    {"555", CT_THREE_SAME, 5, "555"},
    {"3334", CT_THREE_SAME_ONE, 3, "3334"},
    {"3444", CT_THREE_SAME_ONE, 4, "4443"},
    {"33344", CT_THREE_SAME_TWO, 3, "33344"},
    {"33444", CT_THREE_SAME_TWO, 4, "44433"},
    {"333444", CT_THREE_SAME_LINE, 4, "444333"},
    {"333555", CT_ERROR, 0, ""},
    {"KKKAAA", CT_THREE_SAME_LINE, 14, "AAAKKK"},
    {"AAA222", CT_ERROR, 0, ""},
    {"333444555666", CT_THREE_SAME_LINE, 6, "666555444333"},
    {"555566", CT_FOUR_SAME_ONE, 5, "555566"},
    {"555567", CT_FOUR_SAME_ONE, 5, "555576"},
    {"5555sb", CT_FOUR_SAME_ONE, 5, "5555bs"},
    {"55556677", CT_FOUR_SAME_TWO, 5, "55557766"},
    {"55558888", CT_FOUR_SAME_TWO, 8, "88885555"},
    {"5555", CT_BOMB, 5, "5555"},
    {"55556789", CT_ERROR, 0, ""},
    {"33344456", CT_THREE_SAME_LINE_ONE, 4, "44433365"},
    {"33344455", CT_THREE_SAME_LINE_ONE, 4, "44433355"},
    {"333444x5", CT_THREE_SAME_LINE_ONE, 4, "444333x5"},
    {"333444555999", CT_ERROR, 0, ""},
    {"333444666789", CT_ERROR, 0, ""},
    {"3334445566", CT_THREE_SAME_LINE_TWO, 4, "4443336655"},
    {"3334445555", CT_THREE_SAME_LINE_TWO, 4, "4443335555"},
    {"3334446677", CT_THREE_SAME_LINE_TWO, 4, "4443337766"},
    {"KKKAAA222345", CT_ERROR, 0, ""},
    {"33445566778899TTJJQQK", CT_ERROR, 0, nullptr},  // 21 cards
};

TEST(CardType, ShapeRulesInOrder) {
    for (const TypeCase& c : kTypeCases) {
        auto set = cards(c.set);
        CardTypeResult result;
        const bool recognised =
            LandLogic::getCardType(set.data(), static_cast<int>(set.size()), result);
        SCOPED_TRACE(c.set);
        EXPECT_EQ(result.type, c.type) << cardTypeName(result.type);
        EXPECT_EQ(result.key, c.key);
        // An empty set is CT_NONE rather than an error, but the call returns false for both.
        EXPECT_EQ(recognised, c.type != CT_ERROR && c.type != CT_NONE);
        if (c.canonical) {
            std::string expected = c.canonical;
            // Spaces in the notation only help the reader and must go before the length is used as
            // a card count.
            expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
            EXPECT_EQ(faces(result.cards, static_cast<int>(expected.size())), expected);
            const size_t used = expected.size();
            // Slots past the play must be zero. For a rejected set the expected string is empty,
            // so this covers the whole array.
            for (size_t i = used; i < kMaxPlayCards; ++i) ASSERT_EQ(result.cards[i], 0) << i;
        }
    }
}

// The notation table compares faces alone, so suit order needs real card words.
TEST(CardType, SuitsDescendWithinAValue) {
    CardWord set[] = {0x0105, 0x0005, 0x0205};
    CardTypeResult result;
    ASSERT_TRUE(LandLogic::getCardType(set, 3, result));
    EXPECT_EQ(result.type, CT_THREE_SAME);
    EXPECT_EQ(result.cards[0], 0x0205);
    EXPECT_EQ(result.cards[1], 0x0105);
    EXPECT_EQ(result.cards[2], 0x0005);
}

TEST(CardType, FiveOfOneValueIsNoPlay) {
    CardWord set[] = {0x0005, 0x0105, 0x0205, 0x0305, 0x0005, 0x0006};
    CardTypeResult result;
    // The partial analysis holds one single, the 6, which must not come out as a recognised play.
    EXPECT_FALSE(LandLogic::getCardType(set, 6, result));
    EXPECT_EQ(result.type, CT_ERROR);
}

TEST(CardType, InvalidWordsAreGroupedNotRejected) {
    CardWord zero[] = {0x0000};
    CardTypeResult result;
    EXPECT_TRUE(LandLogic::getCardType(zero, 1, result));
    EXPECT_EQ(result.type, CT_SINGLE);
    // Key 0 also goes with errors, so only the type and the return value tell this play from a
    // rejected one.
    EXPECT_EQ(result.key, 0);

    CardWord withZero[] = {0x0105, 0x0000};
    // The zero forms a group of its own next to the 5, which makes two unrelated singles. The
    // result object is reused, so the type must be overwritten.
    EXPECT_FALSE(LandLogic::getCardType(withZero, 2, result));
    EXPECT_EQ(result.type, CT_ERROR);
}

struct ShapeCase {
    // A plain unsigned, so that a row can pass a number such as 14 or a type that is not a play.
    unsigned type;
    const char* set;  // in the order given
    bool expected;
};

// This test reads cards by position and doesn't sort them: 76543 is a line but 34567 is not, and
// the kicker in 5585 is in the wrong place. It is also stricter than recognition about kickers,
// since it refuses 4443335555, which getCardType accepts as two triples with two pairs.
const ShapeCase kShapeCases[] = {
    {CT_SINGLE, "5", true},          {CT_SINGLE, "55", false},
    {CT_SINGLE_LINE, "76543", true}, {CT_SINGLE_LINE, "34567", false},
    {CT_SINGLE_LINE, "7654", false}, {CT_SINGLE_LINE, "2AKQJ", false},
    {CT_DOUBLE, "55", true},         {CT_DOUBLE, "56", false},
    {CT_DOUBLE_LINE, "554433", true}, {CT_DOUBLE_LINE, "5544", false},
    {CT_DOUBLE_LINE, "553344", false}, {CT_DOUBLE_LINE, "554432", false},
    {CT_THREE_SAME, "555", true},    {CT_THREE_SAME, "556", false},
    {CT_THREE_SAME_ONE, "5558", true}, {CT_THREE_SAME_ONE, "555x", false},
    {CT_THREE_SAME_ONE, "5555", false}, {CT_THREE_SAME_ONE, "5585", false},
    {CT_THREE_SAME_TWO, "55588", true}, {CT_THREE_SAME_TWO, "55589", false},
    {CT_THREE_SAME_LINE, "444333", true}, {CT_THREE_SAME_LINE, "333444", false},
    {CT_THREE_SAME_LINE, "444", false},
    {CT_THREE_SAME_LINE_ONE, "44433365", true}, {CT_THREE_SAME_LINE_ONE, "44433335", false},
    {CT_THREE_SAME_LINE_ONE, "44422265", false},
    {CT_THREE_SAME_LINE_TWO, "4443336655", true}, {CT_THREE_SAME_LINE_TWO, "4443335555", false},
    {CT_THREE_SAME_LINE_TWO, "4443336657", false},
    {CT_FOUR_SAME_ONE, "555567", true}, {CT_FOUR_SAME_ONE, "555677", false},
    {CT_FOUR_SAME_TWO, "55557766", true}, {CT_FOUR_SAME_TWO, "55557768", false},
    {CT_BOMB, "5555", true},         {CT_BOMB, "5556", false},
    {CT_ROCKET, "bs", true},         {CT_ROCKET, "sb", false},
    {14, "5555", false},             {CT_NONE, "5", false}, {CT_ERROR, "5", false},
};

TEST(CardType, PositionalShapeTest) {
    for (const ShapeCase& c : kShapeCases) {
        const auto set = cards(c.set);
        EXPECT_EQ(LandLogic::isCardType(c.type, set.data(), static_cast<int>(set.size())),
                  c.expected)
            << cardTypeName(c.type) << " " << c.set;
    }
}

struct WildCase {
    const char* set;
    // A logic value, with 0 for no wild value. Even 0 is not the same as plain recognition, as the
    // 3334445555 row shows.
    int wild;
    CardType type;
    const char* canonical;
};

// In 55567 the 6 and the 7 are both singles. If either is the wild value, it can match the other
// and complete the pair, so the set becomes a triple with a pair. A wild 9 is not in the set and
// changes nothing.
const WildCase kWildCases[] = {
    {"55567", 6, CT_THREE_SAME_TWO, "55576"},
    {"55567", 7, CT_THREE_SAME_TWO, "55576"},
    {"55567", 9, CT_ERROR, ""},
    {"55567", 5, CT_ERROR, ""},  // the wild card must be one of the singles
    {"33344", 0, CT_THREE_SAME_TWO, "33344"},
    {"3334445566", 0, CT_THREE_SAME_LINE_TWO, "4443336655"},
    {"3334445555", 0, CT_ERROR, ""},  // with a wild value a four is no pair of pairs
    {"34567", 9, CT_SINGLE_LINE, "76543"},
};

TEST(CardType, RecognitionWithWildValue) {
    for (const WildCase& c : kWildCases) {
        auto set = cards(c.set);
        CardTypeResult result;
        LandLogic::getCardTypeWithWild(set.data(), static_cast<int>(set.size()), result,
                                       static_cast<LogicValue>(c.wild));
        // The key is not compared here. In the error rows the expected length is 0, so their cards
        // are not compared either.
        EXPECT_EQ(result.type, c.type) << c.set << " wild " << c.wild;
        EXPECT_EQ(faces(result.cards, static_cast<int>(std::string(c.canonical).size())),
                  c.canonical);
    }
}

}  // namespace
