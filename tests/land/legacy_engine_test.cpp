// The second rule-engine instance: its own state, the fourteen-argument play
// choice and what the search AI relies on in every answer (cards of the seat's
// own hand, a lead never empty, a follow that beats or passes, all 20 bytes
// written), and the same answers from every fresh instance.
#include "EngineNotation.h"
#include "LandLogic.h"
#include "LegacyEngine.h"
#include "ThreadRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <vector>

using namespace gameai;

namespace {

struct Position {
    std::vector<uint8_t> mine, prev, next, last;
    uint8_t lastMoverSeat = 0;
    uint8_t landlordSeat = 0;
    uint8_t mark = kEngineBigJoker;
};

struct Answer {
    std::vector<uint8_t> cards;
    bool allBytesWritten = true;
};

Answer ask(const Position& p) {
    uint8_t out[20];
    std::fill(out, out + 20, 0xAA);
    uint8_t count = 0xAA;
    chooseOutCardsLegacy(p.mine.data(), static_cast<uint8_t>(p.mine.size()), p.prev.data(),
                         static_cast<uint8_t>(p.prev.size()), p.next.data(), static_cast<uint8_t>(p.next.size()),
                         p.last.data(), static_cast<uint8_t>(p.last.size()), p.lastMoverSeat, p.landlordSeat, 0,
                         p.mark, out, &count);
    Answer a;
    a.allBytesWritten = count <= 20;
    for (int i = 0; i < 20 && a.allBytesWritten; ++i) a.allBytesWritten = out[i] != 0xAA;
    if (a.allBytesWritten) a.cards.assign(out, out + count);
    return a;
}

bool drawnFrom(std::vector<uint8_t> part, std::vector<uint8_t> whole) {
    std::sort(part.begin(), part.end());
    std::sort(whole.begin(), whole.end());
    return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

bool beats(const std::vector<uint8_t>& last, const std::vector<uint8_t>& play) {
    std::vector<CardWord> a, b;
    for (uint8_t c : last) a.push_back(unpackCardByte(engineToPackedCard(c)));
    for (uint8_t c : play) b.push_back(unpackCardByte(engineToPackedCard(c)));
    return LandLogic::compareCards(a.data(), b.data(), static_cast<int>(a.size()), static_cast<int>(b.size())) ==
           kCompareNextBeats;
}

// Seeded positions: a 17/17/20 deal, the seat to move, and for odd seeds a
// play to beat taken from another seat's hand (its lowest single, pair or
// triple), so leads and follows alternate.
std::vector<Position> seededPositions(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<Position> out;
    for (int i = 0; i < n; ++i) {
        const std::vector<uint8_t> deck = enginetest::shuffledDeck(rng);
        std::vector<uint8_t> hands[3] = {{deck.begin(), deck.begin() + 20},
                                         {deck.begin() + 20, deck.begin() + 37},
                                         {deck.begin() + 37, deck.end()}};
        const int me = static_cast<int>(rng() % 3);
        Position p;
        p.mine = hands[me];
        p.next = hands[(me + 1) % 3];
        p.prev = hands[(me + 2) % 3];
        p.landlordSeat = static_cast<uint8_t>((3 - me) % 3);  // seat 0 holds 20 cards
        p.mark = (i % 5 == 0) ? static_cast<uint8_t>(3 + rng() % 13) : kEngineBigJoker;
        if (i % 2 == 1) {
            p.lastMoverSeat = static_cast<uint8_t>(1 + rng() % 2);
            const std::vector<uint8_t>& mover = p.lastMoverSeat == 1 ? p.next : p.prev;
            const int width = 1 + static_cast<int>(rng() % 3);
            for (int rank = 3; rank <= 15 && p.last.empty(); ++rank) {
                std::vector<uint8_t> same;
                for (uint8_t c : mover)
                    if ((c & 0x40) == 0 && (c & 0x0F) == rank) same.push_back(c);
                if (static_cast<int>(same.size()) >= width) p.last.assign(same.begin(), same.begin() + width);
            }
            if (p.last.empty()) p.lastMoverSeat = 0;
        }
        out.push_back(p);
    }
    return out;
}

}  // namespace

TEST(LegacyEngine, CreationGivesTheSecondRevisionAZeroedBlockOfItsOwn) {
    ASSERT_EQ(createAIObjectLegacy(), 1);
    RuleEngineState& legacy = legacyEngineState();
    EXPECT_EQ(legacy.revision, Revision::Second);
    ASSERT_TRUE(legacy.hasWorkArea());
    const uint8_t* bytes = legacy.ai().bytes();
    EXPECT_TRUE(std::all_of(bytes, bytes + kAIObjectSize, [](uint8_t b) { return b == 0; }));
    // The constant rows hold their first values again after a recreation.
    legacy.singleKickerRow[0] = 0;
    legacy.ai().randomRegister[0] = 5;
    ASSERT_EQ(createAIObjectLegacy(), 1);
    EXPECT_EQ(legacy.singleKickerRow[0], 0x08);
    EXPECT_EQ(legacy.ai().randomRegister[0], 0);

    // A first-revision instance shares nothing with it.
    RuleEngineState first;
    ASSERT_EQ(createAIObject(first), 1);
    first.ai().randomRegister[1] = 9;
    EXPECT_EQ(legacy.ai().randomRegister[1], 0);
    EXPECT_NE(&first.ai(), &legacy.ai());
}

TEST(LegacyEngine, CreationSeedsTheCallingThreadsGeneratorFromTheClock) {
    threadSrand(1);
    const unsigned before = static_cast<unsigned>(std::time(nullptr));
    ASSERT_EQ(createAIObjectLegacy(), 1);
    const unsigned after = static_cast<unsigned>(std::time(nullptr));
    const uint32_t seed = threadRandState();
    EXPECT_TRUE(seed >= before && seed <= after) << seed;
}

TEST(LegacyEngine, WithoutAWorkAreaOrWithABadSeatItAnswersNoCards) {
    Position lead;
    lead.mine = enginetest::cards("345");
    lead.next = enginetest::cards("678");
    lead.prev = enginetest::cards("9TJ");
    clearAIObjectLegacy();
    Answer a = ask(lead);
    EXPECT_TRUE(a.allBytesWritten);
    EXPECT_TRUE(a.cards.empty());

    ASSERT_EQ(createAIObjectLegacy(), 1);
    for (uint8_t bad : {3, 200}) {
        Position p = lead;
        p.landlordSeat = bad;
        a = ask(p);
        EXPECT_TRUE(a.allBytesWritten);
        EXPECT_TRUE(a.cards.empty());
        p = lead;
        p.lastMoverSeat = bad;
        EXPECT_TRUE(ask(p).cards.empty());
    }
}

TEST(LegacyEngine, EveryAnswerIsWhatTheSearchAIReliesOn) {
    ASSERT_EQ(createAIObjectLegacy(), 1);
    int leads = 0, follows = 0;
    for (const Position& p : seededPositions(400, 77)) {
        const Answer a = ask(p);
        ASSERT_TRUE(a.allBytesWritten);
        EXPECT_TRUE(drawnFrom(a.cards, p.mine));
        if (p.lastMoverSeat == 0) {
            ++leads;
            EXPECT_FALSE(a.cards.empty());
            EXPECT_TRUE(beats({}, a.cards));
        } else {
            ++follows;
            EXPECT_TRUE(a.cards.empty() || beats(p.last, a.cards));
        }
    }
    EXPECT_GT(leads, 100);
    EXPECT_GT(follows, 100);
}

TEST(LegacyEngine, AFreshInstanceGivesTheSameAnswersOnEveryRun) {
    const std::vector<Position> positions = seededPositions(300, 2024);
    auto run = [&] {
        EXPECT_EQ(createAIObjectLegacy(), 1);
        std::vector<std::vector<uint8_t>> answers;
        for (const Position& p : positions) answers.push_back(ask(p).cards);
        return answers;
    };
    const auto first = run();
    // Other work on the thread's generator and a first-revision instance in
    // between changes nothing.
    threadSrand(99);
    RuleEngineState other;
    ASSERT_EQ(createAIObject(other), 1);
    EXPECT_EQ(run(), first);
}

// The second revision chooses a triple's kicker as the first does: with a
// single 2 and a pair of 4s set aside and no safe pair, the 2 goes with the
// triple (here its 9s), not the pair.
TEST(LegacyEngine, TripleKickerKeepsTheTwoWithoutASafePair) {
    ASSERT_EQ(createAIObjectLegacy(), 1);
    Position p;
    p.mine = enginetest::cards("333 999 44 2 b");
    p.prev = enginetest::cards("55 666 777 8 J Q A s");
    p.next = enginetest::cards("3 44 5 6 7 TT J QQ K AAA 2");
    p.landlordSeat = 2;
    EXPECT_EQ(ask(p).cards, enginetest::cards("999 2"));
}
