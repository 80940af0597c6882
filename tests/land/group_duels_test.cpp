// Group duels, the straight duel, the outlook verdict and the kicker kind on
// the small cases that show each rule.
#include "GroupDuels.h"
#include "KickerChoices.h"
#include "RoleOutlook.h"
#include "RuleEngineState.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gameai;

namespace {

struct Duel {
    std::vector<uint8_t> a, b;
    uint8_t exchanges, topPlays, lowMarks;
};

TEST(GroupDuels, DuelCounts) {
    const Duel cases[] = {
        // A leads K and forces the 10; then the Q beats A's last 9.
        {{5, 9, 13}, {10, 12}, 2, 1, 0x80},
        // Equal tops: B loses its 9 and the duel stops with A at two entries.
        {{7, 9}, {9}, 1, 0, 0},
        // One single nobody beats.
        {{14}, {10, 12}, 0, 0, 0},
        // Nothing to duel against.
        {{3, 4}, {}, 0, 0, 0},
        // B tops A twice: two lost leads, each with a low mark.
        {{3, 4, 5}, {9, 10}, 2, 0, 0x82},
    };
    for (const Duel& d : cases) {
        RuleEngineState e;
        clearDuelLists(e);
        for (uint8_t v : d.a) duelListAppendA(e, v);
        for (uint8_t v : d.b) duelListAppendB(e, v);
        runDuel(e);
        EXPECT_EQ(e.duelExchanges, d.exchanges) << testing::PrintToString(d.a);
        EXPECT_EQ(e.duelTopPlays, d.topPlays) << testing::PrintToString(d.a);
        EXPECT_EQ(e.duelLowMarks, d.lowMarks) << testing::PrintToString(d.a);
    }
}

TEST(GroupDuels, DuelListsAreBounded) {
    RuleEngineState e;
    clearDuelLists(e);
    for (int i = 0; i < 40; ++i) duelListAppendA(e, 3);
    EXPECT_EQ(e.duelListACount, 16);
}

TEST(GroupDuels, StraightDuel) {
    RuleEngineState e;
    // A single straight with no opposing straight: nothing lost, second flag set.
    clearDuelLists(e);
    duelListAppendA(e, 5);
    duelListAppendA(e, 9);
    runStraightDuel(e);
    EXPECT_EQ(e.duelExchanges, 0);
    // The opponents' longer, higher straight beats it.
    duelListAppendB(e, 6);
    duelListAppendB(e, 12);
    runStraightDuel(e);
    EXPECT_EQ(e.duelExchanges, 1);
    EXPECT_EQ(e.straightDuelFlag1, 0xFF);
    EXPECT_EQ(e.straightDuelFlag2, 0xFF);
    // Two straights of one length, the second above the opponent's: won back.
    clearDuelLists(e);
    for (uint8_t v : {5, 9, 5, 14}) duelListAppendA(e, v);
    duelListAppendB(e, 5);
    duelListAppendB(e, 12);
    runStraightDuel(e);
    EXPECT_EQ(e.duelExchanges, 1);
    EXPECT_EQ(e.duelTopPlays, 1);
}

// Without opposing straights nothing is lost; the flags still follow the
// number of the role's straights, whatever an earlier duel left in them.
TEST(GroupDuels, StraightDuelWithoutOpposingStraights) {
    struct Case {
        std::vector<uint8_t> a;  // (length, top) pairs
        uint8_t flag1, flag2;
    };
    const Case cases[] = {
        {{5, 9}, 0, 0xFF},
        {{5, 9, 6, 14}, 0, 0},
    };
    for (const Case& c : cases) {
        RuleEngineState e;
        e.straightDuelFlag1 = 0x11;
        e.straightDuelFlag2 = 0x22;
        clearDuelLists(e);
        for (uint8_t v : c.a) duelListAppendA(e, v);
        runStraightDuel(e);
        EXPECT_EQ(e.duelExchanges, 0);
        EXPECT_EQ(e.duelTopPlays, 0);
        EXPECT_EQ(e.duelLowMarks, 0);
        EXPECT_EQ(e.straightDuelFlag1, c.flag1) << c.a.size();
        EXPECT_EQ(e.straightDuelFlag2, c.flag2) << c.a.size();
    }
}

TEST(RoleOutlook, Verdicts) {
    struct Case {
        uint8_t ex, top, low;
        int bombs;
        uint8_t expected[3];
    };
    const Case cases[] = {
        {0, 0, 0, 0, {0x80, 0x80, 0x80}},
        {1, 0, 0, 0, {0x40, 0x80, 0x80}},
        {1, 1, 0x80, 0, {0, 0x40, 0x40}},
        {3, 1, 0, 0, {0, 0, 0}},
        {3, 1, 0, 1, {0, 0x40, 0}},
        {4, 0, 0x82, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        uint8_t o[3];
        outlookVerdict(c.ex, c.top, c.low, c.bombs, o);
        EXPECT_EQ(o[0], c.expected[0]) << int(c.ex) << "/" << int(c.top) << "/" << int(c.low);
        EXPECT_EQ(o[1], c.expected[1]) << int(c.ex) << "/" << int(c.top) << "/" << int(c.low);
        EXPECT_EQ(o[2], c.expected[2]) << int(c.ex) << "/" << int(c.top) << "/" << int(c.low);
    }
    // The flag bit of the low marks is summed once.
    uint8_t table[30] = {};
    table[5] = 0x81;
    table[8] = 0x82;
    sumDuelTable(table);
    EXPECT_EQ(table[2], 0x83);
}

TEST(KickerChoices, KindFollowsTheThresholdRows) {
    RuleEngineState e;
    HandRecord r{};
    r.clear();
    r.append(hr::kSingles, 12);
    r.append(hr::kPairs, 5);
    EXPECT_EQ(chooseKickerKind(e, r), 2);  // single row position 2, pair row position 0
    r.clear();
    r.append(hr::kSingles, 5);
    r.append(hr::kPairs, 12);
    EXPECT_EQ(chooseKickerKind(e, r), 1);
    r.clear();
    r.append(hr::kPairs, 3);
    r.append(hr::kSingles, 4);
    EXPECT_EQ(chooseKickerKind(e, r), 2);  // the pair of 3s goes first
}

}  // namespace
