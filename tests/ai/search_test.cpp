// Candidate lists, the Monte-Carlo choice, the category search, the bid
// estimates and "finish now" positions at every level.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "AILevels.h"
#include "AIRandom.h"
#include "AITestCards.h"
#include "BidEstimate.h"
#include "Candidates.h"
#include "CategorySearch.h"
#include "DealGeneration.h"
#include "EngineBridge.h"
#include "RandomPolicy.h"
#include "ThreadRandom.h"

namespace {

// Three hands, the landlord, the seat to move and the last play (empty: a lead).
AIGameState position(const char* h0, const char* h1, const char* h2, int landlord, int seat, int lastMover = -1,
                     const char* last = "") {
    AIGameState s;
    s.hands[0] = cards(h0);
    s.hands[1] = cards(h1);
    s.hands[2] = cards(h2);
    s.landlord = landlord;
    s.lastMover = lastMover;
    s.lastMask = cards(last);
    int32_t key = 0, second = 0;
    s.lastType = classifyCardMask(s.lastMask, key, second);
    s.lastKey = key;
    s.lastSecond = second;
    s.status = *last ? followingStatus(seat) : outingStatus(seat);
    return s;
}

// A candidate as its cards, or "pass".
std::string describe(const AIGameState& s, const MoveRecord& r) {
    if (r.type == CT_NONE) return "pass";
    const CardMask m = s.moveToMask(s.currentSeat(), r.pairs, r.pairCount);
    std::string text;
    for (int rank = 0; rank < kRankCount; ++rank) {
        for (int suit = 0; suit < 4; ++suit) {
            if (m & cardBit(suit, rank)) text += "3456789TJQKA2sb"[rank];
        }
    }
    return text;
}

std::vector<std::string> followList(const AIGameState& s) {
    CandidateList list;
    generateFollowCandidates(s, list);
    std::vector<std::string> out;
    for (const MoveRecord& r : list) out.push_back(describe(s, r));
    return out;
}

TEST(FollowCandidates, OrderCases) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* name;
        AIGameState state;
        Names expected;
    } cases[] = {
        {"after a rocket only the pass", position("2222 sb", "3", "4", 1, 0, 1, "sb"), Names{"pass"}},
        {"after a bomb: higher bombs, rocket, pass", position("3333 5555 sb", "3", "4", 1, 0, 1, "4444"),
         Names{"5555", "sb", "pass"}},
        {"line of 5 from 2 to 6 over held 0..9", position("3456789TJQ", "3", "4", 1, 0, 1, "56789"),
         Names{"89TJQ", "789TJ", "6789T", "pass"}},
        {"singles above, bombs, rocket, pass", position("4 6 7777 2 sb", "3", "4", 1, 0, 1, "5"),
         Names{"6", "7", "2", "s", "b", "7777", "sb", "pass"}},
        {"three with one above the key", position("666 888 3", "3", "4", 1, 0, 1, "5553"),
         Names{"3666", "6668", "3888", "6888", "pass"}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, followList(c.state)) << c.name;
}

TEST(LeadCandidates, RocketFirstAndJokersAsSingles) {
    CandidateList list;
    generateLeadCandidates(position("3 sb", "4", "5", 0, 0), list);
    ASSERT_EQ(4u, list.size());
    EXPECT_EQ(CT_ROCKET, list[0].type);
    EXPECT_EQ(CT_SINGLE, list[1].type);
    EXPECT_EQ(13, list[2].key);
    EXPECT_EQ(14, list[3].key);
}

// Scripted engine: leads its highest card, follows a single with its lowest
// higher single, passes otherwise. Counts its calls.
int g_engineCalls = 0;
bool g_leadHighest = true;

void singlesEngine(const EngineCard* myCards, uint8_t myCount, const EngineCard*, uint8_t, const EngineCard*, uint8_t,
                   const EngineCard* lastCards, uint8_t lastCount, uint8_t, uint8_t, uint8_t, EngineCard,
                   EngineCard* answer, uint8_t* answerCount) {
    ++g_engineCalls;
    *answerCount = 0;
    if (myCount == 0) return;
    if (lastCount == 0) {
        answer[0] = g_leadHighest ? myCards[0] : myCards[myCount - 1];
        *answerCount = 1;
        return;
    }
    for (int i = myCount - 1; i >= 0 && lastCount == 1; --i) {
        if (engineCardToBit(myCards[i]) % 16 > engineCardToBit(lastCards[0]) % 16) {
            answer[0] = myCards[i];
            *answerCount = 1;
            return;
        }
    }
}

const LegacyRuleEngine kSinglesEngine = {nullptr, &singlesEngine};

class WithScriptedEngine : public testing::Test {
protected:
    void SetUp() override {
        g_engineCalls = 0;
        g_leadHighest = true;
        installLegacyRuleEngine(&kSinglesEngine);
        seedAIRandom(17);
        threadSrand(17);
    }
    void TearDown() override { installLegacyRuleEngine(nullptr); }
};

TEST_F(WithScriptedEngine, MonteCarloPlaysAtLeastThreeGamesAndHandsTiesToTheEngine) {
    // Either single loses to the landlord's 2, so every candidate wins 0 games
    // and the engine (leading its highest card) decides. Each game is one
    // engine call: the landlord's answer.
    const AIGameState s = position("34", "2", "5", 1, 0);
    for (const auto& budgetAndCalls : {std::pair<int, int>{0, 7}, {-5, 7}, {100, 101}}) {
        g_engineCalls = 0;
        MoveOutputs move;
        chooseMoveMonteCarlo(s, move, budgetAndCalls.first, true);
        EXPECT_EQ(budgetAndCalls.second, g_engineCalls) << "budget " << budgetAndCalls.first;
        EXPECT_EQ(CT_SINGLE, move.type);
        EXPECT_EQ(1, move.key);
    }
}

TEST_F(WithScriptedEngine, MonteCarloAnswersALoneCandidateWithoutGames) {
    MoveOutputs move;
    chooseMoveMonteCarlo(position("2222", "sb", "3", 1, 0, 1, "sb"), move, 1000, false);
    EXPECT_EQ(0, g_engineCalls);
    EXPECT_EQ(CT_NONE, move.type);
}

TEST(CategorySearch, BudgetZeroPrefersMoreCardsThenEarlierCandidates) {
    struct Case {
        const char* name;
        AIGameState state;
        const char* expected;
    } cases[] = {
        {"pair over single", position("33 4", "5", "6", 0, 0), "33"},
        {"longest straight", position("345678", "5", "6", 0, 0), "345678"},
        {"equal singles: the lower rank", position("3 5", "5", "6", 0, 0), "3"},
        {"straight before three with a pair", position("34567 JJJ QQ", "5", "6", 0, 0), "34567"},
        {"a beating play over the pass", position("A", "K", "6", 1, 0, 1, "K"), "A"},
        {"the pass when nothing beats", position("3", "K", "6", 1, 0, 1, "K"), ""},
        {"the pass after a rocket", position("2222", "sb", "6", 1, 0, 1, "sb"), ""},
    };
    for (const Case& c : cases) {
        for (int budget : {0, -3}) {
            MoveOutputs move;
            chooseLeadBySearch(c.state, move, budget, true);
            EXPECT_EQ(cards(c.expected), chosenCards(c.state, move)) << c.name;
        }
    }
}

TEST(CategorySearch, EmptyHandLeadsTheEmptyPlay) {
    MoveOutputs move;
    chooseLeadBySearch(position("", "5", "6", 0, 0), move, 10, false);
    EXPECT_EQ(CT_ERROR, move.type);
    EXPECT_EQ(0, move.pairCount);
    chooseMoveMonteCarlo(position("", "5", "6", 0, 0), move, 10, false);
    EXPECT_EQ(CT_ERROR, move.type);
    EXPECT_EQ(0, move.pairCount);
}

// Positions where one play ends the game at once and every other loses.
struct FinishNow {
    const char* name;
    AIGameState state;
    const char* finishing;
    // Whether every re-deal of the hidden cards still loses all other plays.
    bool anyRedealLoses;
};

std::vector<FinishNow> finishNowPositions() {
    return {
        // The landlord leads 33; a single 3 would let the big joker out.
        {"lead a pair", position("33", "b", "4", 0, 0), "33", true},
        // A farmer answers the landlord's pair with its last pair.
        {"follow with the last pair", position("KA", "55", "3", 0, 1, 0, "44"), "55", false},
    };
}

TEST_F(WithScriptedEngine, FinishNowAtEveryLevel) {
    for (const FinishNow& f : finishNowPositions()) {
        for (int level : {0, 2, 3, -1}) {
            for (int budget : {0, 100}) {
                for (bool known : {true, false}) {
                    if (!known && !f.anyRedealLoses) continue;
                    MoveOutputs move;
                    chooseMoveAtLevel(f.state, level, budget, known, move);
                    EXPECT_EQ(cards(f.finishing), chosenCards(f.state, move))
                        << f.name << " level " << level << " budget " << budget << " known " << known;
                }
            }
        }
    }
}

// Level 1 is the rule engine alone: its finishing play is delivered as it is.
TEST(EngineLevel, DeliversTheEnginesFinishingPlay) {
    const auto wholeHand = [](const EngineCard* myCards, uint8_t myCount, const EngineCard*, uint8_t,
                              const EngineCard*, uint8_t, const EngineCard*, uint8_t, uint8_t, uint8_t, uint8_t,
                              EngineCard, EngineCard* answer, uint8_t* answerCount) {
        for (int i = 0; i < myCount; ++i) answer[i] = myCards[i];
        *answerCount = myCount;
    };
    const LegacyRuleEngine engine = {nullptr, wholeHand};
    installLegacyRuleEngine(&engine);
    for (const FinishNow& f : finishNowPositions()) {
        MoveOutputs move;
        chooseMoveAtLevel(f.state, 1, 0, false, move);
        EXPECT_EQ(cards(f.finishing), chosenCards(f.state, move)) << f.name;
    }
    installLegacyRuleEngine(nullptr);
    // Without an engine the fallback still plays the last card of a hand.
    const AIGameState lastCard = position("7", "b", "4", 0, 0);
    MoveOutputs move;
    chooseMoveAtLevel(lastCard, 1, 0, false, move);
    EXPECT_EQ(cards("7"), chosenCards(lastCard, move));
}

AIGameState bidding(const char* h0, const char* h1, const char* h2, const char* bottom, int firstCaller, int bidCount) {
    AIGameState s;
    s.hands[0] = cards(h0);
    s.hands[1] = cards(h1);
    s.hands[2] = cards(h2);
    s.bottom = cards(bottom);
    s.firstCaller = firstCaller;
    s.bidCount = bidCount;
    s.status = callingStatus(firstCaller);
    return s;
}

TEST_F(WithScriptedEngine, BidEstimatesCountTheirOwnWinners) {
    // Seat 0 bids after one bid, so seat 1 becomes landlord and leads its 4;
    // seat 2, the other farmer, answers with the A and wins. The random
    // estimate counts only seat 0's own wins, the engine estimate its side's.
    const AIGameState s = bidding("3", "K4", "A", "", 0, 1);
    EXPECT_FLOAT_EQ(0.0f, estimateCallWinRate(s, 50, true));
    EXPECT_FLOAT_EQ(1.0f, estimateCallWinRateWithEngine(s, 50, true));
    // As landlord with a single card, seat 0 always wins.
    const AIGameState landlord = bidding("3", "K4", "A", "", 0, 0);
    EXPECT_FLOAT_EQ(1.0f, estimateCallWinRate(landlord, 20, true));
    EXPECT_FLOAT_EQ(1.0f, estimateWinRateAtLevel(landlord, 0, 20, false));
}

TEST(BidEstimate, NoGamesGiveZeroOverTheCountAndStatesThatCannotFinishAnswerZero) {
    AIGameState s = bidding("3", "K4", "A", "", 0, 0);
    // No game played: 0 divided by the count.
    EXPECT_TRUE(std::isnan(estimateCallWinRate(s, 0, true)));
    const float negative = estimateCallWinRate(s, -4, true);
    EXPECT_EQ(0.0f, negative);
    EXPECT_TRUE(std::signbit(negative));
    s.curScore = 3;
    testing::internal::CaptureStdout();
    EXPECT_FLOAT_EQ(0.0f, estimateCallWinRate(s, 100, false));
    EXPECT_FLOAT_EQ(0.0f, estimateCallWinRateWithEngine(s, 100, false));
    EXPECT_EQ("[ERROR] call score = 3, curScore = 3!\n[ERROR] call score = 3, curScore = 3!\n",
              testing::internal::GetCapturedStdout());
    EXPECT_EQ(0, chooseCallScore(s));
    s.curScore = 0;
    s.status = StatusOutingLocal;
    testing::internal::CaptureStdout();
    EXPECT_FLOAT_EQ(0.0f, estimateCallWinRate(s, 100, false));
    testing::internal::GetCapturedStdout();
}

TEST(BidEstimate, BidsFollowStrictThresholdsAboveTheCurrentScore) {
    struct Row {
        float rate;
        int32_t curScore;
        int32_t bid;
    } rows[] = {
        {700 / 1000.0f, 0, 2},   // 700 wins of 1000 equal the threshold of 3
        {701 / 1000.0f, 0, 3},
        {0.6f, 0, 1},            // equal to the threshold of 2
        {0.5f, 0, 0},            // equal to the threshold of 1
        {0.9f, 2, 3},
        {0.9f, 3, 0},            // nothing above 3; the lower bids are not above it either
        {0.65f, 1, 2},
        {0.65f, 2, 0},           // 2 is not above the current 2, and 1 is below it
        {0.55f, 1, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.bid, bidForWinRate(row.rate, row.curScore)) << row.rate << " over " << row.curScore;
    }
}

TEST(BidEstimate, RandomEstimateRepeatsUnderTheSameSeeds) {
    seedAIRandom(42);
    threadSrand(42);
    AIGameState s;
    dealRandomGame(s);
    const auto run = [&] {
        seedAIRandom(7);
        threadSrand(7);
        return estimateCallWinRate(s, 300, false);
    };
    const float first = run();
    EXPECT_EQ(first, run());
    EXPECT_GE(first, 0.0f);
    EXPECT_LE(first, 1.0f);
}

}  // namespace

namespace {

// Random positions from seeded games: every level answers a play the state
// accepts (or the pass while following), and no candidate is ever refused.
TEST(SearchSoak, EveryLevelAnswersALegalPlay) {
    installLegacyRuleEngine(nullptr);
    seedAIRandom(77);
    threadSrand(77);
    int checked = 0;
    for (int game = 0; game < 40; ++game) {
        AIGameState s;
        dealRandomGame(s);
        applyCallScore(s, s.firstCaller, 3);
        const int stopAfter = game % 25;
        MoveOutputs move;
        for (int step = 0; step < stopAfter && s.winner() < 0; ++step) {
            pickRandomMove(s, move);
            if (move.type == CT_NONE) {
                s.pass(s.currentSeat());
            } else {
                s.applyMoveUnchecked(s.currentSeat(), move.pairs, move.pairCount, move.type, move.key, move.second);
            }
        }
        if (s.winner() >= 0) continue;
        for (int level : {0, 1, 2}) {
            testing::internal::CaptureStdout();
            chooseMoveAtLevel(s, level, 6, game % 2 == 0, move);
            const std::string printed = testing::internal::GetCapturedStdout();
            EXPECT_EQ("", printed) << "game " << game << " level " << level;
            AIGameState copy = s;
            const int seat = s.currentSeat();
            if (move.type == CT_NONE) {
                EXPECT_TRUE(s.isFollowing()) << "game " << game << " level " << level;
            } else {
                const CardMask play = chosenCards(s, move);
                EXPECT_NE(0u, play) << "game " << game << " level " << level;
                EXPECT_TRUE(copy.playCards(seat, play)) << "game " << game << " level " << level;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 60);
}

}  // namespace

namespace {

bool isFreshDeal(const DealMasks& d) {
    return cardCount(d[0]) == 17 && cardCount(d[1]) == 17 && cardCount(d[2]) == 17 && cardCount(d[3]) == 3 &&
           (d[0] | d[1] | d[2] | d[3]) == kFullDeckMask;
}

TEST(DealGeneration, FirstFitNearestOrNothing) {
    installLegacyRuleEngine(nullptr);
    EXPECT_EQ((DealMasks{0, 0, 0, 0}), generateDealInRange(2, 0, false, 0.2f, 0.8f));

    // Every rate fits [0, 1]: the first deal drawn is the answer.
    seedAIRandom(9);
    threadSrand(9);
    AIGameState first;
    dealRandomGame(first);
    for (int level : {0, 2}) {
        seedAIRandom(9);
        threadSrand(9);
        const DealMasks d = generateDealInRange(level, 5, level == 0, 0.0f, 1.0f);
        EXPECT_EQ((DealMasks{first.hands[0], first.hands[1], first.hands[2], first.bottom}), d) << "level " << level;
    }
    // No rate fits an empty range: the nearest deal is still a whole deal.
    for (const auto& range : {std::pair<float, float>{2.0f, 3.0f}, {0.9f, 0.1f}}) {
        seedAIRandom(10);
        threadSrand(10);
        EXPECT_TRUE(isFreshDeal(generateDealInRange(0, 3, false, range.first, range.second)));
    }
}

}  // namespace
