// The rule engine's play classification and card sort.
#include "EngineNotation.h"
#include "EnginePlayClassifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace gameai;
using enginetest::cards;

namespace {

// Fills the engine's play buffer by hand and returns the type and key that classifyPlayBuffer
// leaves in the state. The play must fit in playBuffer and hold at most 255 cards, since the count
// is stored in a byte.
EnginePlay classify(RuleEngineState& e, const std::vector<uint8_t>& play) {
    std::memset(e.playBuffer, 0, sizeof e.playBuffer);
    // An empty vector may return a null data pointer, which memcpy must not receive even for zero
    // bytes.
    if (!play.empty()) std::memcpy(e.playBuffer, play.data(), play.size());
    e.playBufferCount = static_cast<uint8_t>(play.size());
    classifyPlayBuffer(e);
    return {e.classifiedType, e.classifiedKey};
}

// The key is compared only when type is a real shape, so the 0 in the EPT_NONE rows is just a
// filler.
struct Case {
    const char* play;
    uint8_t type;
    uint8_t key;
};

}  // namespace

TEST(EnginePlayClassifier, ShapesAndKeys) {
    // Keys run 3 to 14 for the ace and 15 for the 2. In a line the key is its highest triple, pair
    // or card: 34445555 reads as 444 555 with 3 and 5 as kickers, so key 5. Lines stop at the ace,
    // hence AAA222 gives nothing.
    const Case cases[] = {
        {"", EPT_NONE, 0},
        {"7", EPT_SINGLE, 7},
        {"sb", EPT_ROCKET, 95},
        {"bs", EPT_ROCKET, 95},
        {"33", EPT_PAIR, 3},
        {"222", EPT_TRIPLE, 15},
        {"3334", EPT_TRIPLE_SINGLE, 3},
        {"3444", EPT_TRIPLE_SINGLE, 4},
        {"5555", EPT_BOMB, 5},
        {"3344", EPT_NONE, 0},  // four cards are a triple with one, a bomb or nothing
        {"34567", EPT_STRAIGHT, 7},
        {"TJQKA", EPT_STRAIGHT, 14},
        {"JQKA2", EPT_NONE, 0},
        {"3456789TJQKA", EPT_STRAIGHT, 14},
        {"33344", EPT_TRIPLE_PAIR, 3},
        {"33444", EPT_TRIPLE_PAIR, 4},
        {"334455", EPT_PAIR_LINE, 5},
        {"333444", EPT_TRIPLE_LINE2, 4},
        {"KKKAAA", EPT_TRIPLE_LINE2, 14},
        {"AAA222", EPT_NONE, 0},
        {"444456", EPT_FOUR_TWO, 4},
        {"344445", EPT_FOUR_TWO, 4},
        {"345555", EPT_FOUR_TWO, 5},
        {"444455", EPT_NONE, 0},  // a four with a pair is no engine shape
        {"34445555", EPT_TRIPLE_LINE2_SINGLES, 5},  // the fourth 5 is a kicker
        {"33444555", EPT_TRIPLE_LINE2_SINGLES, 5},
        {"3333555 5", EPT_FOUR_TWO_PAIRS, 3},  // two fours: the lower four is the key
        {"33445555", EPT_FOUR_TWO_PAIRS, 5},
        {"333444555", EPT_TRIPLE_LINE3, 5},
        {"3344555666", EPT_TRIPLE_LINE2_PAIRS, 6},
        {"3335556666", EPT_NONE, 0},
        {"333444555666", EPT_TRIPLE_LINE4, 6},
        {"345666777888", EPT_TRIPLE_LINE3_SINGLES, 8},
        {"333555666777", EPT_TRIPLE_LINE3_SINGLES, 7},  // a triple as the three kickers
        {"333444555667788", EPT_TRIPLE_LINE3_PAIRS, 5},
        {"333444555666777", EPT_TRIPLE_LINE5, 7},
        {"3456777888999TTT", EPT_TRIPLE_LINE4_SINGLES, 10},
        {"33445566777888999TTT", EPT_TRIPLE_LINE4_PAIRS, 10},
        {"34567888999TTTJJJQQQ", EPT_TRIPLE_LINE5_SINGLES, 12},
        {"33456888999TTTJJJQQQ", EPT_NONE, 0},  // five kickers must all differ
        {"33445566778899TTJJQQ", EPT_PAIR_LINE, 12},
        {"KKAA22", EPT_NONE, 0},
        {"3456789TJQKA3", EPT_NONE, 0},  // 13 cards: no shape of that size
    };
    // One state serves all rows, so a result left by the row before would show up as a mismatch.
    RuleEngineState e;
    for (const Case& c : cases) {
        const EnginePlay got = classify(e, cards(c.play));
        EXPECT_EQ(got.type, c.type) << c.play;
        if (c.type != EPT_NONE) {
            EXPECT_EQ(got.key, c.key) << c.play;
        }
    }
}

TEST(EnginePlayClassifier, BufferBecomesAscendingKeysSoASecondRunAgrees) {
    RuleEngineState e;
    const EnginePlay first = classify(e, cards("b5s"));
    EXPECT_EQ(first.type, EPT_NONE);
    // The buffer is sorted and rewritten as keys even when no shape is found: b5s becomes 5, 95
    // for s and 111 for b.
    const uint8_t keys[] = {5, 95, 111};
    EXPECT_EQ(0, std::memcmp(e.playBuffer, keys, 3));
    const EnginePlay straight = classify(e, cards("7 6 5 4 3"));
    ASSERT_EQ(straight.type, EPT_STRAIGHT);
    // Runs on the keys left by the first call, without refilling the buffer; a key must therefore
    // map to itself.
    classifyPlayBuffer(e);
    EXPECT_EQ(e.classifiedType, EPT_STRAIGHT);
    EXPECT_EQ(e.classifiedKey, 7);
}

TEST(EnginePlayClassifier, TooManyCardsOrNoneGiveNoShape) {
    RuleEngineState e;
    std::vector<uint8_t> many = cards("33445566778899TTJJQQ");
    // Twenty cards form a pair line ending at 12; this one makes 21, above the largest shape in
    // the table.
    many.push_back(0x0D);
    EXPECT_EQ(classify(e, many).type, EPT_NONE);
    EXPECT_EQ(e.classifiedKey, 0);
    // The buffer still holds the old cards, so this shows that the count alone makes the play
    // empty.
    e.playBufferCount = 0;
    classifyPlayBuffer(e);
    EXPECT_EQ(e.classifiedType, EPT_NONE);
}

TEST(EnginePlayClassifier, HandSortPutsRankThenSuitAndEmptySlotsLast) {
    struct SortCase {
        std::vector<uint8_t> in;
        std::vector<uint8_t> out;
    };
    // The low nibble is compared first, then the high one: 0x2F, 0x5F and 0xFF share F and are
    // ordered by 2, 5 and F, which puts the empty slot last.
    const SortCase cases[] = {
        {{0xFF, 0x2F, 0x5F, 0x03}, {0x03, 0x2F, 0x5F, 0xFF}},
        {{0x6F, 0x0E, 0x3E, 0x1F, 0x13, 0x03}, {0x03, 0x13, 0x0E, 0x3E, 0x1F, 0x6F}},
        {{0x8A}, {0x8A}},
    };
    for (const SortCase& c : cases) {
        std::vector<uint8_t> v = c.in;
        sortHandCards(v.data(), static_cast<uint16_t>(v.size()));
        EXPECT_EQ(v, c.out);
    }
}
