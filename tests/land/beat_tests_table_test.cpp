// Whether a play beats the last one, and whether the next seat can answer the
// last play: one row per rule, on records written straight into the work area.
#include "BeatTests.h"
#include "EnginePlayClassifier.h"
#include "RuleEngineState.h"

#include <gtest/gtest.h>

#include <functional>

using namespace gameai;

namespace {

// Holds one engine state for a row. groups() and kickers() return references into records 3 and 2
// of the AI object, so createAIObject must succeed before either is called.
struct NextSeat {
    RuleEngineState e;
    HandRecord& groups() { return e.ai().nextSeatRec[3]; }
    HandRecord& kickers() { return e.ai().nextSeatRec[2]; }
    // Appends n distinct keys counting up from 3, so 5 gives keys 3 to 7. The rows depend on how
    // many there are.
    void kickerSingles(int n) {
        for (int i = 0; i < n; ++i) kickers().append(hr::kSingles, static_cast<uint8_t>(3 + i));
    }
    void kickerPairs(int n) {
        for (int i = 0; i < n; ++i) kickers().append(hr::kPairs, static_cast<uint8_t>(3 + i));
    }
};

TEST(NextSeatCannotBeat, KickersAndLongPairLines) {
    struct Row {
        const char* rule;
        uint8_t type;
        uint8_t key;
        // Size of the last play: 12 is three triples and three singles, 15 three triples and three
        // pairs, 20 five triples and five singles, 14 seven pairs.
        uint8_t cards;
        std::function<void(NextSeat&)> hand;
        bool cannotBeat;
    };
    // In the triple rows the line held already tops the last key, 9 over 5 or 12 over 7, so the
    // kicker count alone decides. With three triples, five kickers are too few and six are enough.
    const Row rows[] = {
        {"three triples with singles: a higher line and five singles", EPT_TRIPLE_LINE3_SINGLES, 5, 12,
         [](NextSeat& s) { s.groups().append(hr::kTripleLine3, 9), s.kickerSingles(5); }, true},
        {"three triples with singles: a higher line and six singles", EPT_TRIPLE_LINE3_SINGLES, 5, 12,
         [](NextSeat& s) { s.groups().append(hr::kTripleLine3, 9), s.kickerSingles(6); }, false},
        {"three triples with pairs: a higher line and six pairs", EPT_TRIPLE_LINE3_PAIRS, 5, 15,
         [](NextSeat& s) { s.groups().append(hr::kTripleLine3, 9), s.kickerPairs(6); }, false},
        {"three triples with pairs: a higher line and five pairs", EPT_TRIPLE_LINE3_PAIRS, 5, 15,
         [](NextSeat& s) { s.groups().append(hr::kTripleLine3, 9), s.kickerPairs(5); }, true},
        {"five triples with singles: a higher line and nine singles", EPT_TRIPLE_LINE5_SINGLES, 7, 20,
         [](NextSeat& s) { s.groups().append(hr::kTripleLine5, 12), s.kickerSingles(9); }, true},
        {"seven pairs: no long pair line", EPT_PAIR_LINE, 10, 14, [](NextSeat&) {}, true},
        {"seven pairs: a long line of seven pairs topped higher", EPT_PAIR_LINE, 10, 14,
         [](NextSeat& s) {
             // A long pair line is described by three bytes: how many, how long, how high. Length
             // 7 matches the 14 cards of the last play and top 12 is above key 10.
             s.groups().bytes[hr::kLongPairLineCount] = 1;
             s.groups().bytes[hr::kLongPairLineLength] = 7;
             s.groups().bytes[hr::kLongPairLineTop] = 12;
         },
         false},
        {"seven pairs: a long line of six pairs", EPT_PAIR_LINE, 10, 14,
         [](NextSeat& s) {
             // The top is still 12, but six pairs fall short of the seven needed, so height does
             // not help.
             s.groups().bytes[hr::kLongPairLineCount] = 1;
             s.groups().bytes[hr::kLongPairLineLength] = 6;
             s.groups().bytes[hr::kLongPairLineTop] = 12;
         },
         true},
    };
    for (const Row& r : rows) {
        NextSeat s;
        ASSERT_EQ(createAIObject(s.e), 1);
        // Both records are emptied before the row fills them, so the row with an empty hand
        // function really tests a hand without groups or kickers.
        s.groups().clear();
        s.kickers().clear();
        AIObject& ai = s.e.ai();
        ai.lastPlayType = r.type;
        ai.lastPlayKey = r.key;
        ai.lastPlayInfo[0] = r.cards;
        r.hand(s);
        EXPECT_EQ(nextSeatCannotBeat(s.e), r.cannotBeat) << r.rule;
    }
}

TEST(PlayFailsToBeat, BombsAndTheRocketByTypeThenKey) {
    struct Row {
        const char* rule;
        uint8_t type;
        uint8_t key;
        uint8_t lastType;
        uint8_t lastKey;
        bool fails;
    };
    // The equal-key row fixes the boundary: a bomb must be strictly higher than the last one.
    // Between a bomb and the rocket the type decides.
    const Row rows[] = {
        {"a higher bomb", EPT_BOMB, 10, EPT_BOMB, 9, false},
        {"a bomb of the same key", EPT_BOMB, 9, EPT_BOMB, 9, true},
        {"a lower bomb", EPT_BOMB, 8, EPT_BOMB, 9, true},
        {"the rocket over a bomb", EPT_ROCKET, 0x5F, EPT_BOMB, 13, false},
        {"a bomb under the rocket", EPT_BOMB, 13, EPT_ROCKET, 0x5F, true},
    };
    for (const Row& r : rows) {
        RuleEngineState e;
        ASSERT_EQ(createAIObject(e), 1);
        AIObject& ai = e.ai();
        ai.lastMoverSeat = 1;
        ai.lastPlayType = r.lastType;
        ai.lastPlayKey = r.lastKey;
        ai.lastPlayInfo[0] = r.lastType == EPT_ROCKET ? 2 : 4;
        // The classified fields are filled in directly, so the card count has to be set by hand to
        // agree with the type: two for the rocket, four for a bomb.
        e.classifiedType = r.type;
        e.classifiedKey = r.key;
        e.playBufferCount = r.type == EPT_ROCKET ? 2 : 4;
        EXPECT_EQ(playFailsToBeat(e), r.fails) << r.rule;
    }
}

}  // namespace
