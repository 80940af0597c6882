// Follow routines: whole self-play deals judged by the independent referee in
// both revisions, the two revisions side by side on the same positions, and
// small scenarios from the follow rules' edge cases, each a seat, three hands
// and a play to beat through the full play choice.
#include "EngineNotation.h"
#include "FollowRoutines.h"
#include "FollowBombDecisions.h"
#include "PlayBufferWriter.h"
#include "LegacyEngine.h"
#include "RuleEngineRandom.h"
#include "SelfPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace gameai;

namespace {

using enginetest::cards;

std::array<selfplay::Chooser, 3> engineFor(RuleEngineState& e) {
    auto choose = [&](const selfplay::Table& t, int s) { return selfplay::engineChoice(e, t, s); };
    return {choose, choose, choose};
}

// Plays seeded deals and records, per kind of play to beat, how many follows
// answered with cards; fails on the referee's first objection.
std::map<referee::Kind, int> refereeRun(RuleEngineState& e, uint32_t deals) {
    std::map<referee::Kind, int> answered;
    auto inner = engineFor(e);
    std::array<selfplay::Chooser, 3> counting;
    for (int s = 0; s < 3; ++s) {
        counting[s] = [&, s](const selfplay::Table& t, int seat) {
            selfplay::Cards play = inner[s](t, seat);
            if (!t.toBeat.empty() && !play.empty()) ++answered[referee::classify(t.toBeat).kind];
            return play;
        };
    }
    for (uint32_t deal = 0; deal < deals; ++deal) {
        const selfplay::Outcome out = selfplay::playDeal(selfplay::dealTable(deal * 7 + 1, deal % 3), counting);
        EXPECT_TRUE(out.error.empty()) << "deal " << deal << ": " << out.error;
        if (!out.error.empty()) break;
    }
    return answered;
}

TEST(FollowReferee, BothRevisionsPlayLegalDealsAndFollowEveryCommonPlay) {
    for (Revision rev : {Revision::First, Revision::Second}) {
        RuleEngineState e(rev);
        ASSERT_EQ(createAIObject(e), 1);
        const auto answered = refereeRun(e, 300);
        for (referee::Kind kind : {referee::Kind::Single, referee::Kind::Pair, referee::Kind::TripleOne,
                                   referee::Kind::TriplePair, referee::Kind::Straight, referee::Kind::PairLine})
            EXPECT_GT(answered.count(kind) ? answered.at(kind) : 0, 0)
                << "revision " << int(rev) << " never answered kind " << int(kind);
    }
}

// Positions of seeded deals played by the first revision; each is asked of a
// fresh instance of either revision.
struct Asked {
    selfplay::Table table;
    int seat;
};

std::vector<Asked> positionsOfPlayedDeals(int deals) {
    std::vector<Asked> out;
    RuleEngineState e;
    EXPECT_EQ(createAIObject(e), 1);
    auto inner = engineFor(e);
    std::array<selfplay::Chooser, 3> recording;
    for (int s = 0; s < 3; ++s) {
        recording[s] = [&, s](const selfplay::Table& t, int seat) {
            out.push_back({t, seat});
            return inner[s](t, seat);
        };
    }
    for (int deal = 0; deal < deals; ++deal) selfplay::playDeal(selfplay::dealTable(9000 + deal, deal % 3), recording);
    return out;
}

TEST(FollowRevisions, EveryDifferenceOfTheSecondRevisionComesFromOneOfItsVariants) {
    const std::vector<Asked> positions = positionsOfPlayedDeals(150);
    RuleEngineState first(Revision::First), second(Revision::Second);
    ASSERT_EQ(createAIObject(first), 1);
    ASSERT_EQ(createAIObject(second), 1);
    int differences = 0;
    uint16_t groupsSeen = 0;
    for (const Asked& p : positions) {
        first.variantsTaken = second.variantsTaken = 0;
        const selfplay::Cards a = selfplay::engineChoice(first, p.table, p.seat);
        const selfplay::Cards b = selfplay::engineChoice(second, p.table, p.seat);
        EXPECT_EQ(first.variantsTaken, 0) << "the first revision never takes a variant";
        groupsSeen = static_cast<uint16_t>(groupsSeen | second.variantsTaken);
        if (a == b) continue;
        ++differences;
        EXPECT_NE(second.variantsTaken, 0) << "a difference without a variant, seat " << p.seat << " landlord "
                                           << p.table.landlord << " to beat " << p.table.toBeat.size() << " cards";
    }
    EXPECT_GT(positions.size(), 1000u);
    RecordProperty("differences", differences);
    RecordProperty("variantGroups", groupsSeen);
}

// One decision through the play choice: seat 0 is the deciding seat.
struct Scenario {
    const char* name;
    const char* mine;
    const char* next;
    const char* prev;
    const char* toBeat;
    uint8_t lastMoverSeat;
    uint8_t landlordSeat;
    const char* expected;  // "" for a pass
};

std::string answer(RuleEngineState& e, const Scenario& s) {
    const auto mine = cards(s.mine), next = cards(s.next), prev = cards(s.prev), last = cards(s.toBeat);
    OutCardsRequest q{};
    q.myCards = mine.data();
    q.myCount = static_cast<uint8_t>(mine.size());
    q.nextSeatCards = next.data();
    q.nextSeatCount = static_cast<uint8_t>(next.size());
    q.prevSeatCards = prev.data();
    q.prevSeatCount = static_cast<uint8_t>(prev.size());
    q.lastPlayCards = last.data();
    q.lastPlayCount = static_cast<uint8_t>(last.size());
    q.lastMoverSeat = s.lastMoverSeat;
    q.landlordSeat = s.landlordSeat;
    q.landlordPassedSingle = 111;
    uint8_t out[20];
    uint8_t count = 0;
    chooseOutCards(e, q, out, &count);
    std::vector<uint8_t> keys;
    for (int i = 0; i < count; ++i) keys.push_back(engineCardKey(out[i]));
    std::sort(keys.begin(), keys.end());
    const char* faces = "3456789TJQKA2";
    std::string text;
    for (uint8_t k : keys) text += k == kEngineSmallJoker ? 's' : k == kEngineBigJoker ? 'b' : faces[k - 3];
    return text;
}

TEST(FollowScenarios, EdgeCasesOfTheFollowRules) {
    // Relative seats: 1 the next seat, 2 the previous seat. landlordSeat 0: I
    // am the landlord; 2: I play right after it; 1: I play right before it.
    const Scenario cases[] = {
        {"landlord of two bombs bombs a single", "33334444", "5689TQA", "579JKK2", "A", 1, 0, "3333"},
        {"landlord with one play answers a bomb with a higher one", "9999", "3456TJ", "78QK2", "5555", 2, 0, "9999"},
        {"before-farmer holding only a bomb bombs the landlord", "5555", "36789TJQ", "4KK", "A", 1, 1, "5555"},
        {"before-farmer passes on its partner's joker", "3579Jb", "46TQKA2", "8JQK", "s", 2, 1, ""},
        {"after-farmer passes on the landlord's pair below its partner's last pair", "6699348T", "KK", "JJQQKKAA22b",
         "55", 2, 2, ""},
        {"a straight answered by the same length", "45678QQ", "9TJKA2", "33JK", "34567", 2, 0, "45678"},
        {"a pair line answered by a longer line without its top pair", "44556677 9", "3JQKA2", "8TTJ", "334455", 1, 0,
         "445566"},
        {"a triple with a pair whose only spare triple is higher plays that triple with the pair", "666999 3",
         "4JQKA2", "8TTJ", "55533", 1, 0, "66999"},
        {"a pair answered by the lowest pair above it", "3399QQ7", "TJK2", "45A", "88", 1, 0, "99"},
    };
    for (Revision rev : {Revision::First, Revision::Second}) {
        RuleEngineState e(rev);
        ASSERT_EQ(createAIObject(e), 1);
        for (const Scenario& s : cases) EXPECT_EQ(answer(e, s), s.expected) << s.name << " (revision " << int(rev) << ")";
    }
}

TEST(SecondRevisionScenarios, LeadsOfItsOwn) {
    // A four-triple line with two singles and a pair goes out whole, where
    // the first revision keeps kickers back.
    const Scenario lead = {"four triples, two singles and a pair", "333444555666 TJ QQ", "4789K", "5AA2", "", 0, 0,
                           "333444555666TJQQ"};
    RuleEngineState second(Revision::Second), first(Revision::First);
    ASSERT_EQ(createAIObject(second), 1);
    ASSERT_EQ(createAIObject(first), 1);
    second.variantsTaken = 0;
    EXPECT_EQ(answer(second, lead), lead.expected);
    EXPECT_NE(second.variantsTaken & (1u << 8), 0u);
    EXPECT_NE(answer(first, lead), lead.expected);

    // A 2-triple line whose plan holds one pair and no single carries the
    // pair whole: eight cards.
    const Scenario line2 = {"two triples and a pair", "333444 99", "5678JK", "TQA2", "", 0, 0, "33344499"};
    EXPECT_EQ(answer(second, line2), line2.expected);
}

TEST(FollowScenarios, DecisionsOnTheAnalysedWorkArea) {
    RuleEngineState e;
    ASSERT_EQ(createAIObject(e), 1);
    // The landlord without bomb or rocket never bombs and leaves the buffer.
    answer(e, {"landlord", "3578TTQK", "4669JA", "5J2", "9", 1, 0, ""});
    e.playBuffer[0] = 9;
    EXPECT_FALSE(landlordBombDecision(e));
    EXPECT_EQ(e.playBuffer[0], 9);

    // The before-farmer's low beat against a landlord of 10 or more cards
    // steps the random register once before it chooses.
    answer(e, {"before-farmer", "4567", "3456789TJQKA2", "89TJ", "3", 1, 1, ""});
    ASSERT_GE(e.ai().landlordCardCount, 10);
    RuleEngineState expected;
    ASSERT_EQ(createAIObject(expected), 1);
    std::memcpy(expected.ai().randomRegister, e.ai().randomRegister, 4);
    stepRandomRegister(expected);
    clearPlayBuffer(e);
    beforeFarmerBeatFromLow(e, 0);
    EXPECT_EQ(std::memcmp(expected.ai().randomRegister, e.ai().randomRegister, 4), 0);
}

TEST(FollowScenarios, SingleFromATripleOnlyBetweenNeighbouringPairs) {
    struct Case {
        std::vector<uint8_t> triples, pairs;
        uint8_t expected;
    };
    const Case cases[] = {
        {{8}, {6, 7}, 8},     // pairs t-2 and t-1
        {{8}, {7, 9}, 8},     // pairs t-1 and t+1
        {{8}, {9, 10}, 8},    // pairs t+1 and t+2 without t-1
        {{8}, {7, 10}, 0},    // one neighbour only
        {{8}, {}, 0},         // a lone triple
        {{15}, {13, 14}, 0},  // never a 2
    };
    for (const Case& c : cases) {
        RuleEngineState e;
        ASSERT_EQ(createAIObject(e), 1);
        HandRecord& r = *e.afterLandlordRec[4];
        r.clear();
        for (uint8_t t : c.triples) r.append(hr::kTriples, t);
        for (uint8_t p : c.pairs) r.append(hr::kPairs, p);
        e.ai().lastPlayKey = 5;
        clearPlayBuffer(e);
        EXPECT_EQ(afterFarmerSingleFromTripleRun(e), c.expected != 0);
        EXPECT_EQ(e.playBuffer[0], c.expected);
    }
}

TEST(FollowScenarios, ThirdKickerSkipsTheTripleAndStopsAtTheTopSingle) {
    HandRecord r{};
    r.clear();
    r.append(hr::kSingles, 5);
    r.append(hr::kSingles, 12);
    r.append(hr::kPairs, 9);
    uint8_t window[3] = {5, 5, 0};
    ASSERT_TRUE(pickThirdKicker(r, window, 0, false));
    EXPECT_EQ(window[2], 12);  // the 5 is the triple's own rank
    window[2] = 0;
    ASSERT_TRUE(pickThirdKicker(r, window, 12, false));
    EXPECT_EQ(window[2], 9);  // singles stop at the top single, pairs follow
}

}  // namespace
