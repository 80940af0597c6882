// Work area lifecycle, random register and deal of the rule engine.
#include "RuleEngineRandom.h"
#include "RuleEngineState.h"
#include "ThreadRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

using namespace gameai;

namespace {
// Assigned to e.clock so that the seed is known. The two values differ so that a test can show the
// deals depend on the clock.
unsigned fixedClock() { return 1234567; }
unsigned otherClock() { return 7654321; }

// Sorted, so that comparing it with a sorted deal shows the same cards whatever their order, with
// none missing or doubled.
std::vector<uint8_t> fullDeckBytes() {
    std::vector<uint8_t> deck;
    for (int i = 0; i < kDeckSize; ++i) deck.push_back(deckByteAt(i));
    std::sort(deck.begin(), deck.end());
    return deck;
}
}  // namespace

TEST(RuleEngineLifecycle, CreationGivesAZeroedBlockAndRecreationStartsOver) {
    RuleEngineState e;
    EXPECT_FALSE(e.hasWorkArea());
    ASSERT_EQ(createAIObject(e), 1);
    const uint8_t* bytes = e.ai().bytes();
    EXPECT_TRUE(std::all_of(bytes, bytes + kAIObjectSize, [](uint8_t b) { return b == 0; }));

    // Two fields are made nonzero first; otherwise a second creation that kept the old contents
    // would go unnoticed.
    e.ai().handStrength = 7;
    e.ai().randomRegister[2] = 9;
    ASSERT_EQ(createAIObject(e), 1);
    EXPECT_EQ(e.ai().handStrength, 0);
    EXPECT_EQ(e.ai().randomRegister[2], 0);
    // The role views point into the new block.
    EXPECT_EQ(e.landlordRec[4], &e.ai().myRec[4]);
    EXPECT_EQ(e.afterLandlordCards, e.ai().nextSeatCards);
}

TEST(RuleEngineLifecycle, ClearingTwiceFreesOnceAndEnsureRecreates) {
    RuleEngineState e;
    createAIObject(e);
    clearAIObject(e);
    EXPECT_FALSE(e.hasWorkArea());
    // The role views point into the work area, so clearing must null them too, or they would
    // dangle.
    EXPECT_EQ(e.landlordRec[0], nullptr);
    // A second clear finds no work area and must change nothing.
    clearAIObject(e);
    EXPECT_FALSE(e.hasWorkArea());
    EXPECT_TRUE(ensureWorkArea(e));
    EXPECT_TRUE(e.hasWorkArea());
}

// The starting order is suit by suit, 13 ranks each, with the suit in the high nibble and ranks 3
// to 15 in the low one: index 13 is suit 1, rank 3, so 0x13. The jokers take the last two places.
TEST(RuleEngineLifecycle, CardMemoryStartsAsTheDeckAndResetsToZero) {
    RuleEngineState e;
    EXPECT_EQ(e.cardMemory[0], 0x03);
    EXPECT_EQ(e.cardMemory[13], 0x13);
    EXPECT_EQ(e.cardMemory[52], 0x5F);
    EXPECT_EQ(e.cardMemory[53], 0x6F);
    resetCardMemory(e);
    EXPECT_TRUE(std::all_of(e.cardMemory, e.cardMemory + kDeckSize, [](uint8_t b) { return b == 0; }));
    // These rows are read after the reset, so clearing the card memory must still leave their
    // entries in place.
    EXPECT_EQ(e.rankKeyRow[13], 0x5F);
    EXPECT_EQ(e.singleKickerRow[4], 0x70);
    EXPECT_EQ(e.pairKickerRow[4], 0x10);
}

TEST(RuleEngineLifecycle, PlayStateResetEmptiesTheSeatLists) {
    RuleEngineState e;
    createAIObject(e);
    // A new work area is all zero, so the fields get other values first to prove that the reset
    // clears them.
    e.ai().myCardCount = 5;
    e.ai().landlordSeat = 2;
    e.ai().landlordTopSingle = 9;
    e.ai().auctionSeatBids[1] = 5;
    resetPlayState(e);
    EXPECT_EQ(e.ai().myCardCount, 0);
    EXPECT_EQ(e.ai().landlordSeat, 0);
    EXPECT_EQ(e.ai().landlordTopSingle, 0);
    EXPECT_EQ(e.ai().auctionSeatBids[1], 0);
    // An empty seat list holds 0xFF rather than the zero of a new block, so this value can only
    // come from the reset.
    EXPECT_EQ(e.ai().prevSeatCards[19], 0xFF);
}

// An eighth of 16 is 2, so two bytes of the first buffer lead, then the whole second buffer, then
// the remaining 14 bytes.
TEST(RuleEngineLifecycle, MergeBuffersPlacesTheSecondAtOneEighth) {
    uint8_t first[16];
    std::iota(first, first + 16, 100);
    const uint8_t second[2] = {1, 2};
    uint8_t dst[18] = {};
    ASSERT_TRUE(mergeBuffers(dst, 18, first, 16, second, 2));
    const uint8_t expected[18] = {100, 101, 1, 2, 102, 103, 104, 105, 106, 107,
                                  108, 109, 110, 111, 112, 113, 114, 115};
    EXPECT_TRUE(std::equal(dst, dst + 18, expected));
    // One byte short of the 18 needed: the merge must refuse before it writes anything, not fill
    // what fits.
    uint8_t small[17] = {};
    EXPECT_FALSE(mergeBuffers(small, 17, first, 16, second, 2));
    EXPECT_TRUE(std::all_of(small, small + 17, [](uint8_t b) { return b == 0; }));
}

// A step shifts the word left by one and sets the new low bit to 1 ^ bit31 ^ bit21 ^ bit1 ^ bit0.
// For 3 the shift gives 6 and the new bit is 1, so 7. All ones would map to itself forever, which
// is why that word restarts from a fixed pattern.
TEST(RuleEngineRandom, RegisterStepsAsTheShiftRegister) {
    struct Case {
        uint32_t before;
        uint32_t after;
    };
    const Case cases[] = {
        {0x00000000u, 0x00000001u},
        {0xFFFFFFFFu, 0xAA55AA55u},  // stuck: restart at bytes 55 AA 55 AA
        {0x00000001u, 0x00000002u},  // 1 ^ bit0 = 0
        {0x00000003u, 0x00000007u},  // 1 ^ bit1 ^ bit0 = 1
        {0x80000000u, 0x00000000u},  // 1 ^ bit31 = 0, the top bit drops out
        {0x00200000u, 0x00400000u},  // 1 ^ bit21 = 0
    };
    RuleEngineState e;
    createAIObject(e);
    for (const Case& c : cases) {
        setRandomRegisterWord(e.ai(), c.before);
        stepRandomRegister(e);
        EXPECT_EQ(randomRegisterWord(e.ai()), c.after) << std::hex << c.before;
    }
    setRandomRegisterWord(e.ai(), 0xFFFFFFFFu);
    stepRandomRegister(e);
    // Byte 0 is the low byte of the word, so 0xAA55AA55 is stored as 55 AA 55 AA.
    const uint8_t restart[4] = {0x55, 0xAA, 0x55, 0xAA};
    EXPECT_TRUE(std::equal(restart, restart + 4, e.ai().randomRegister));
}

// Each entry is a value followed by its key, and the count is in pairs, not bytes. Equal keys keep
// their input order: b stays before e, and a before c.
TEST(RuleEngineRandom, KeySortIsStable) {
    uint8_t pairs[] = {'a', 5, 'b', 3, 'c', 5, 'd', 1, 'e', 3};
    sortByRandomKey(pairs, 5);
    const uint8_t expected[] = {'d', 1, 'b', 3, 'e', 3, 'a', 5, 'c', 5};
    EXPECT_TRUE(std::equal(pairs, pairs + 10, expected));
}

TEST(RuleEngineRandom, EveryDealIsAFullDeckAndDealsDiffer) {
    RuleEngineState e;
    e.clock = fixedClock;
    createAIObject(e);
    std::vector<std::vector<uint8_t>> deals;
    for (int d = 0; d < 20; ++d) {
        uint8_t out[kDeckSize];
        shuffleDeckForDeal(e, out);
        std::vector<uint8_t> deal(out, out + kDeckSize);
        // The four suits add up to 1612 and the jokers, 78 and 79, to 157. Wrong cards can still
        // give the right sum, so the sorted comparison below is needed as well.
        EXPECT_EQ(std::accumulate(deal.begin(), deal.end(), 0), 1769);
        std::vector<uint8_t> sorted = deal;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, fullDeckBytes());
        deals.push_back(deal);
    }
    // Same second, yet the register carries over between shuffles.
    EXPECT_NE(deals[0], deals[1]);
    EXPECT_EQ(e.randomRegisterSeeded, 1);
    // Dealing must leave the instance's table in its starting order, unlike shuffleDeckTable,
    // which reorders it.
    for (int i = 0; i < kDeckSize; ++i) EXPECT_EQ(e.deckTable[i], deckByteAt(i));
}

TEST(RuleEngineRandom, AFixedClockReproducesTheDealsOfAFreshInstance) {
    // Each call builds its own instance, so no register state passes from one run to the next and
    // only the clock can make the results differ.
    auto dealsOf = [](unsigned (*clock)()) {
        RuleEngineState e;
        e.clock = clock;
        createAIObject(e);
        std::vector<uint8_t> all;
        for (int d = 0; d < 3; ++d) {
            uint8_t out[kDeckSize];
            shuffleDeckForDeal(e, out);
            all.insert(all.end(), out, out + kDeckSize);
        }
        return all;
    };
    EXPECT_EQ(dealsOf(fixedClock), dealsOf(fixedClock));
    EXPECT_NE(dealsOf(fixedClock), dealsOf(otherClock));
}

TEST(RuleEngineRandom, RegisterIsSeededOncePerInstance) {
    RuleEngineState e;
    e.clock = fixedClock;
    createAIObject(e);
    uint8_t out[kDeckSize];
    shuffleDeckForDeal(e, out);
    // A new work area starts the register from zero; the seeding flag stays,
    // so only the byte reloaded half-way through comes from the generator.
    createAIObject(e);
    // Predicts the reloaded byte as the low byte of the first number after seeding from the fixed
    // clock. The shuffle has to seed from that clock again to draw the same number.
    threadSrand(fixedClock());
    const uint8_t reloaded = static_cast<uint8_t>(threadRand() & 0xFF);
    shuffleDeckForDeal(e, out);
    RuleEngineState replay;
    replay.clock = fixedClock;
    createAIObject(replay);
    // Puts the replay in the state of e before its second shuffle: a zero register with the
    // seeding already done.
    replay.randomRegisterSeeded = 1;
    // One shuffle steps the register 14 times, and the byte is reloaded after the sixth step. The
    // order matters, as the last eight steps shift the new byte along.
    for (int k = 0; k < 6; ++k) stepRandomRegister(replay);
    replay.ai().randomRegister[0] = reloaded;
    for (int k = 6; k < 14; ++k) stepRandomRegister(replay);
    EXPECT_EQ(randomRegisterWord(e.ai()), randomRegisterWord(replay.ai()));
}

TEST(RuleEngineRandom, TableShuffleRestoresABrokenTable) {
    RuleEngineState e;
    e.clock = fixedClock;
    createAIObject(e);
    e.deckTable[0] = 0x4F;  // two big jokers: the sum is no longer 1769
    uint8_t out[kDeckSize];
    ASSERT_EQ(shuffleDeckTable(e, out), kDeckSize);
    std::vector<uint8_t> sorted(out, out + kDeckSize);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, fullDeckBytes());
    // The shuffle works on the table itself and out is a copy of the result, so the repaired table
    // stays in the instance.
    EXPECT_TRUE(std::equal(out, out + kDeckSize, e.deckTable));
}
