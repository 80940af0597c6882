// Removing and locating cards, and the two shuffles driven by the per-thread
// generator.
#include "LandLogic.h"
#include "ThreadRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// A successful removal edits the list in place: survivors move forward in their old order and the
// freed slots at the end become 0, so the length stays. A removal that can't be carried out in
// full leaves the list as it was. Duplicates are counted: asking for 0x0105 twice fails with one
// copy present and takes both when there are two.
TEST(RemoveCards, Table) {
    struct Case {
        std::vector<CardWord> remove;
        std::vector<CardWord> list;
        bool ok;
        std::vector<CardWord> after;
    };
    const Case cases[] = {
        {{0x0105}, {0x0003, 0x0105, 0x0206}, true, {0x0003, 0x0206, 0}},
        {{0x0206, 0x0003}, {0x0003, 0x0105, 0x0206}, true, {0x0105, 0, 0}},
        {{0x0107}, {0x0003, 0x0105, 0x0206}, false, {0x0003, 0x0105, 0x0206}},
        {{0x0105, 0x0105}, {0x0003, 0x0105, 0x0206}, false, {0x0003, 0x0105, 0x0206}},
        {{0x0105, 0x0105}, {0x0105, 0x0003, 0x0105}, true, {0x0003, 0, 0}},
        {{0x0000}, {0x0003, 0x0000}, false, {0x0003, 0x0000}},  // a zero is never a card
        {{}, {0x0003, 0x0105}, true, {0x0003, 0x0105}},
    };
    for (const Case& c : cases) {
        std::vector<CardWord> list = c.list;
        EXPECT_EQ(LandLogic::removeCards(c.remove.data(), static_cast<int>(c.remove.size()),
                                         list.data(), static_cast<int>(list.size())),
                  c.ok);
        EXPECT_EQ(list, c.after);
    }
}

TEST(RemoveCards, BrokenPreconditionsRefuse) {
    std::vector<CardWord> list = {0x0003};
    const CardWord remove[] = {0x0003, 0x0004};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LandLogic::removeCards(remove, 2, list.data(), 1));
    // The failed condition is printed to stderr, so its text shows which precondition refused the
    // call.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("bRemoveCount<=bCardCount"),
              std::string::npos);
    EXPECT_EQ(list[0], 0x0003);

    // The wanted card is present and 1 is not more than 21, so only the list length can cause this
    // refusal.
    std::vector<CardWord> tooMany(21, 0x0003);
    EXPECT_FALSE(LandLogic::removeCards(remove, 1, tooMany.data(), 21));
    EXPECT_EQ(tooMany[0], 0x0003);
}

TEST(FindCardIndices, Table) {
    // The value 5 of suit 0 appears twice, so a repeated request must move on to the next copy and
    // yield 0 and 2. Indices follow the order of the request. A card that isn't found leaves no
    // gap: with 0x0007 missing, the result is 0, 3.
    const std::vector<CardWord> list = {0x0005, 0x0105, 0x0005, 0x0206};
    struct Case {
        std::vector<CardWord> find;
        bool ok;
        std::vector<int> indices;
    };
    const Case cases[] = {
        {{0x0206, 0x0105}, true, {3, 1}},
        {{0x0005, 0x0005}, true, {0, 2}},
        {{0x0005, 0x0007, 0x0206}, false, {0, 3}},
        {{0x0005, 0x0005, 0x0005}, false, {0, 2}},
    };
    for (const Case& c : cases) {
        std::vector<int> indices(4, -1);
        const std::vector<CardWord> before = list;
        EXPECT_EQ(LandLogic::findCardIndices(c.find.data(), static_cast<int>(c.find.size()),
                                             list.data(), 4, indices.data()),
                  c.ok);
        // Cutting to the expected length means that slots after the last found index are not
        // checked.
        indices.resize(c.indices.size());
        EXPECT_EQ(indices, c.indices);
        EXPECT_EQ(list, before);
    }
    testing::internal::CaptureStderr();
    int indices[5];
    const CardWord find[5] = {5, 5, 5, 5, 5};
    EXPECT_FALSE(LandLogic::findCardIndices(find, 5, list.data(), 4, indices));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("bIndexCount<=bCardCount"),
              std::string::npos);
}

TEST(Shuffle, SwapsWithTheRuntimeDraws) {
    // Seed 1 draws 41, 18467, 6334, 26500: swaps (1,1), (2,2), (3,2), (4,0).
    threadSrand(1);
    CardWord cards[] = {10, 11, 12, 13, 14};
    LandLogic::shuffleCards(cards, 5);
    // The first two swaps change nothing, (3,2) gives 10 11 13 12 14, and (4,0) exchanges the
    // ends. Each partner equals the draw modulo position + 1, for example 6334 % 4 = 2.
    const CardWord expected[] = {14, 11, 13, 12, 10};
    EXPECT_TRUE(std::equal(cards, cards + 5, expected));
}

// Steps the generator state without producing draws; unsigned overflow supplies the wrap at 32
// bits. From seed 1 one step gives 2745024, whose upper half is 41, the first draw.
uint32_t advance(uint32_t state, int draws) {
    for (int i = 0; i < draws; ++i) state = state * 214013u + 2531011u;
    return state;
}

TEST(Shuffle, DeckIsWholeDeterministicAndKeepsValueBlocks) {
    for (unsigned seed : {1u, 2u, 77u, 123456u}) {
        threadSrand(seed);
        std::vector<CardWord> deck = {0x0101};  // emptied first
        LandLogic::makeShuffledDeck(deck);
        // 12 draws for the values, 2 + 1 for the cuts, 2 for the jokers.
        EXPECT_EQ(threadRandState(), advance(seed, 17));
        ASSERT_EQ(deck.size(), 54u);
        EXPECT_EQ(std::set<CardWord>(deck.begin(), deck.end()).size(), 54u);
        for (CardWord c : deck) EXPECT_TRUE(LandLogic::isValidCard(c) && c != 0x0403);

        // The same seed must give the same deck even though this vector starts empty and the first
        // one held a card.
        threadSrand(seed);
        std::vector<CardWord> again;
        LandLogic::makeShuffledDeck(again);
        EXPECT_EQ(deck, again);

        // Without the jokers the deck is a rotation of blocks of one value in suits 0..3.
        std::vector<CardWord> plain;
        for (CardWord c : deck) {
            if (cardSuit(c) != kJokerSuit) plain.push_back(c);
        }
        bool found = false;
        // A cut can split a block between the end and the start of the deck, so every rotation is
        // tried, with indices wrapping at 52.
        for (int r = 0; r < 52 && !found; ++r) {
            bool blocks = true;
            for (int i = 0; i < 52 && blocks; ++i) {
                const CardWord c = plain[(r + i) % 52];
                // i / 4 * 4 rounds down to the start of the block: i = 6 is compared with the card
                // at offset 4 and must have suit 2.
                const CardWord head = plain[(r + i / 4 * 4) % 52];
                blocks = cardSuit(c) == i % 4 && cardValue(c) == cardValue(head);
            }
            found = blocks;
        }
        EXPECT_TRUE(found) << "seed " << seed;
    }
}

}  // namespace
