// The four card forms and their conversions, checked on the cards where the
// forms disagree (A, 2, jokers) and on invalid words.
#include "CardDefs.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The high byte is the suit and the low byte the value. Suit 4 holds the jokers and accepts just
// the values 1 to 3 among those tried here, while 0x000E fails because A is stored as 1 and not as
// 14.
TEST(CardDefs, ValidityOfWords) {
    struct Case { CardWord word; bool valid; };
    const Case cases[] = {
        {0x0401, true}, {0x0402, true}, {0x0403, true}, {0x0001, true}, {0x030D, true},
        {0x0404, false}, {0x0500, false}, {0x0000, false}, {0x000E, false}, {0x0400, false},
        {0x0501, false},
    };
    for (const Case& c : cases) EXPECT_EQ(isValidCardWord(c.word), c.valid) << std::hex << c.word;
}

// A moves from 1 to 14 and 2 from 2 to 16, so the two are not neighbours; suit 4 values 1 to 3
// become 18 to 20. The function does not reject invalid words: 0x000E gives 14, the same as a real
// A, so a caller that needs a valid card must check that first.
TEST(CardDefs, LogicValues) {
    struct Case { CardWord word; int logic; };
    const Case cases[] = {
        {0x0301, 14}, {0x0002, 16}, {0x0003, 3}, {0x020D, 13}, {0x0401, 18}, {0x0402, 19},
        {0x0403, 20}, {0x0000, 0}, {0x0400, 0}, {0x000E, 14}, {0x0404, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(logicValueOf(c.word), c.logic) << std::hex << c.word;
}

// Packing puts the suit in the high nibble and the value in the low one: 0x030D becomes 0x3D.
TEST(CardDefs, PackAndUnpack) {
    EXPECT_EQ(packCardWord(0x0401), 0x41);
    EXPECT_EQ(packCardWord(0x030D), 0x3D);
    EXPECT_EQ(unpackCardByte(0x2D), 0x020D);
    EXPECT_EQ(unpackCardByte(0x42), 0x0402);
}

// Only A, 2 and the jokers 0x41 and 0x42 change. Each row is checked in both directions, so the
// mapping must be reversible for these bytes.
TEST(CardDefs, EngineCardConversions) {
    struct Case { PackedCard packed; EngineCard engine; };
    const Case table[] = {
        {0x01, 0x0E}, {0x02, 0x0F}, {0x11, 0x1E}, {0x12, 0x1F}, {0x21, 0x2E}, {0x22, 0x2F},
        {0x31, 0x3E}, {0x32, 0x3F}, {0x41, 0x5F}, {0x42, 0x6F}, {0x43, 0x43}, {0x05, 0x05},
        {0x3D, 0x3D},
    };
    for (const Case& c : table) {
        EXPECT_EQ(packedToEngineCard(c.packed), c.engine) << std::hex << int(c.packed);
        EXPECT_EQ(engineToPackedCard(c.engine), c.packed) << std::hex << int(c.engine);
    }
    // Bytes outside the table's right column come back unchanged.
    EXPECT_EQ(engineToPackedCard(0x01), 0x01);
    EXPECT_EQ(engineToPackedCard(0xFF), 0xFF);
}

// A suited card loses its suit, so 0x3E gives 14, whereas 0x5F and 0x6F keep their whole byte and
// rank above all suited cards. 0xFF loses its top bit and gives 127.
TEST(CardDefs, EngineCardKeys) {
    EXPECT_EQ(engineCardKey(0x3E), 14);
    EXPECT_EQ(engineCardKey(0x5F), 95);
    EXPECT_EQ(engineCardKey(0x6F), 111);
    EXPECT_EQ(engineCardKey(0xFF), 127);
}

TEST(CardDefs, FullDecksInTableOrder) {
    int sum = 0;
    std::set<int> engine;
    for (int i = 0; i < kDeckSize; ++i) {
        sum += deckByteAt(i);
        engine.insert(engineDeckCard(i));
    }
    EXPECT_EQ(sum, 1769);
    // The set drops duplicates, so 54 entries mean that no engine card is dealt twice.
    EXPECT_EQ(engine.size(), 54u);
    EXPECT_EQ(deckByteAt(0), 0x01);
    EXPECT_EQ(deckByteAt(13), 0x11);
    EXPECT_EQ(deckByteAt(53), 0x4F);
    // Engine order starts each suit at 3 and ends it with A and 2: index 12 is the 2 of the first
    // suit and index 13 the 3 of the next.
    EXPECT_EQ(engineDeckCard(0), 0x03);
    EXPECT_EQ(engineDeckCard(12), 0x0F);
    EXPECT_EQ(engineDeckCard(13), 0x13);
    EXPECT_EQ(engineDeckCard(52), 0x5F);
    EXPECT_EQ(engineDeckCard(53), 0x6F);
    // For 3..K the deal byte and the engine card agree.
    EXPECT_EQ(deckByteAt(2), engineDeckCard(0));
}

TEST(CardDefs, TypeNames) {
    EXPECT_STREQ(cardTypeName(CT_ERROR), "CT_ERROR");
    EXPECT_STREQ(cardTypeName(CT_THREE_SAME_LINE_TWO), "CT_THREE_SAME_LINE_TWO");
    // A number without a name gives an empty string and not null, since EXPECT_STREQ tells the two
    // apart.
    EXPECT_STREQ(cardTypeName(14), "");
    EXPECT_STREQ(cardTypeName(CT_ROCKET), "CT_ROCKET");
    EXPECT_STREQ(cardTypeName(17), "");
}

}  // namespace
