// The search AI's script functions on the real LuaJIT state, with a
// scheduler that the tests tick in place of the director: argument errors,
// card tables both ways, answers in posting order, the delivery selector and
// its per-frame budget.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CCLuaEngine.h"
#include "CCScheduler.h"
#include "LandAIAsync.h"
#include "LandAIAsyncLua.h"

using namespace cocos2d;

namespace {

CCScheduler* s_testScheduler = nullptr;
CCScheduler* testScheduler() {
    return s_testScheduler;
}

// The injected delivery clock: each reading is 10 ms after the previous one.
double s_fakeNow = 0.0;
double steppingClock() {
    return s_fakeNow += 10.0;
}

// Hands of a lead position: seat 0 holds 3-9 of suit 0, seat 1 the same of
// suit 1, seat 2 of suit 2 (card words suit * 256 + value).
const char* const kHands =
    "{3,4,5,6,7,8,9}, 7, {259,260,261,262,263,264,265}, 7, {515,516,517,518,519,520,521}, 7";

class LandAIAsyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        CCScriptEngineManager::sharedManager()->setScriptEngine(CCLuaEngine::defaultEngine());
        stack_ = CCLuaEngine::defaultEngine()->getLuaStack();
        L_ = stack_->getLuaState();
        registerLandAIAsyncFunctions(L_);
        s_testScheduler = new CCScheduler();
        setAIDeliverySchedulerSource(testScheduler);
        run("answers = {} "
            "function answer(tag) return function(...) answers[#answers + 1] = {tag, ...} end end");
    }

    void TearDown() override {
        EXPECT_EQ(pendingAIRequestCount(), 0);
        setAIDeliveryClock(nullptr);
        setAIDeliverySchedulerSource(nullptr);
        s_testScheduler->release();
        s_testScheduler = nullptr;
        CCScriptEngineManager::sharedManager()->removeScriptEngine();
    }

    void run(const std::string& code) {
        ASSERT_EQ(luaL_dostring(L_, code.c_str()), 0) << lua_tostring(L_, -1);
        lua_settop(L_, 0);
    }
    // The error message of a call without the script position Lua puts in
    // front, or "" when the call succeeds.
    std::string errorOf(const std::string& call) {
        run("local ok, message = pcall(function() " + call + " end) lastError = ok and '' or message");
        lua_getglobal(L_, "lastError");
        std::string message = lua_tostring(L_, -1);
        lua_pop(L_, 1);
        const size_t at = message.find("]:1: ");
        return at == std::string::npos ? message : message.substr(at + 5);
    }
    double number(const std::string& expression) {
        luaL_dostring(L_, ("return " + expression).c_str());
        const double value = lua_tonumber(L_, -1);
        lua_settop(L_, 0);
        return value;
    }
    bool isScheduled() {
        return s_testScheduler->isScheduledForTarget(schedule_selector(LandAIAsyncCallback::deliverResults),
                                                      landAIAsyncCallback());
    }
    // Ticks the scheduler like frames until `count` answers arrived (a guard of 60 s).
    void tickUntilAnswers(int count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a guard only
        while (number("#answers") < count && std::chrono::steady_clock::now() < deadline) {
            s_testScheduler->update(0.016f);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        ASSERT_EQ(number("#answers"), count);
    }
    void waitForFinishedResults(size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a guard only
        while (finishedAIResultCount() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        ASSERT_EQ(finishedAIResultCount(), count);
    }

    CCLuaStack* stack_ = nullptr;
    lua_State* L_ = nullptr;
};

std::string argumentError(const char* function, int argument, const char* given, const char* expected) {
    return std::string("error in function '") + function + "'.\n     argument #" + std::to_string(argument) +
           " is '" + given + "'; '" + expected + "' expected.\n";
}

TEST_F(LandAIAsyncTest, RefusedArgumentsRaiseTheBindingErrorAndPostNothing) {
    const std::string hands = kHands;
    struct Case {
        std::string call;
        std::string expected;
    } cases[] = {
        {"chooseBestOut(answer(1), 2, 'x', 0, " + hands + ", false, 10, 14)",
         argumentError("chooseBestOut", 3, "string", "number")},
        {"luaChooseBestFollow(answer(1), 2, 1, 0, " + hands + ", {3}, 1, 0, false, 10, 14, 99)",
         argumentError("luaChooseBestFollow", 17, "number", "[no object]")},
        {"getCallScoreWinRate(5, 2, 0, 0, " + hands + ", {}, 0, false, 0, 10)",
         argumentError("getCallScoreWinRate", 1, "number", "LUA_FUNCTION")},
        {"getCallScoreWinRate(answer(1), 2, 3, 0, " + hands + ", {}, 0, false, 0, 10)",
         argumentError("getCallScoreWinRate", 3, "number", "bid count 0 to 2")},
        {"getCallScoreWinRate(answer(1), 2, 0, -1, " + hands + ", {}, 0, false, 0, 10)",
         argumentError("getCallScoreWinRate", 4, "number", "seat 0 to 2")},
        {"getCallScoreWinRate(answer(1), 2, 0, 0, " + hands + ", {10,11,12,13}, 4, false, 0, 10)",
         argumentError("getCallScoreWinRate", 12, "number", "number of at most 3")},
        {"chooseBestOut(answer(1), 2, 0, 3, " + hands + ", false, 10, 14)",
         argumentError("chooseBestOut", 4, "number", "seat 0 to 2")},
        {"chooseBestOut(answer(1), 2, 0, 0, {}, 21, {}, 0, {}, 0, false, 10, 14)",
         argumentError("chooseBestOut", 6, "number", "number of at most 20")},
        {"chooseBestOut(answer(1), 2, 0, 0, 7, 1, {4}, 1, {}, 0, false, 10, 14)",
         argumentError("chooseBestOut", 5, "number", "table")},
        {"luaChooseBestFollow(answer(1), 2, 1, 0, " + hands + ", {3}, 1, 3, false, 10, 14)",
         argumentError("luaChooseBestFollow", 13, "number", "seat 0 to 2")},
        {"luaGenerateCards(answer(1), 2, 1, 5, 0.2, 0.4)",
         argumentError("luaGenerateCards", 4, "number", "boolean")},
    };
    const int functionsBefore = toluafix_function_count(L_);
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.call), c.expected) << c.call;
    EXPECT_EQ(pendingAIRequestCount(), 0);
    EXPECT_EQ(toluafix_function_count(L_), functionsBefore);  // no callback was taken
    EXPECT_FALSE(isScheduled());
}

TEST_F(LandAIAsyncTest, AcceptedArgumentsReturnNothingAtOnce) {
    // A string that reads as a number passes, nil is a false flag, a card
    // argument with count 0 is an empty hand whatever stands there.
    run("results = select('#', chooseBestOut(answer(1), '2', 0, 0, " + std::string(kHands) + ", nil, -5, 14))");
    run("luaGenerateCards(answer(2), 2, 0, true, 0.2, 0.4)");
    run("luaChooseBestFollow(answer(3), 1, 1, 0, {3}, 1, {4}, 1, 'not cards', 0, {5}, 1, 0, false, 1, 14)");
    EXPECT_EQ(number("results"), 0);
    EXPECT_EQ(pendingAIRequestCount(), 3);
    tickUntilAnswers(3);
}

// Positions no real game reaches are simulated as they are, at every level
// and with hidden or known hands: a card in two hands (or in a hand and the
// bottom), and no cards for the seat to move. Each gets its one answer.
TEST_F(LandAIAsyncTest, PositionsOutsideTheGameAreSimulatedUnchanged) {
    const std::string shared = "{3,4,5,6,7}, 5, {5,6,7,259,260}, 5, {3,515,516}, 3";
    const std::string emptySeat0 = "{}, 0, {259,260,261}, 3, {515,516}, 2";
    std::vector<std::string> calls;
    for (const char* level : {"0", "1", "2", "3"}) {
        for (const char* known : {"false", "true"}) {
            const std::string l = level, k = known;
            calls.push_back("chooseBestOut(answer(0), " + l + ", 0, 1, " + shared + ", " + k + ", 3, 14)");
            calls.push_back("chooseBestOut(answer(0), " + l + ", 0, 1, " + emptySeat0 + ", " + k + ", 3, 14)");
            calls.push_back("luaChooseBestFollow(answer(0), " + l + ", 0, 1, " + emptySeat0 + ", {263}, 1, 2, " + k +
                            ", 3, 14)");
            calls.push_back("luaChooseBestFollow(answer(0), " + l + ", 1, 0, " + shared + ", {3}, 1, 0, " + k +
                            ", 3, 14)");
            calls.push_back("getCallScoreWinRate(answer(0), " + l + ", 1, 0, " + shared + ", {3, 4, 1025}, 3, " + k +
                            ", 0, 3)");
            calls.push_back("getCallScoreWinRate(answer(0), " + l + ", 0, 2, " + emptySeat0 + ", {}, 0, " + k +
                            ", 1, 3)");
        }
    }
    for (const std::string& call : calls) EXPECT_EQ(errorOf(call), "") << call;
    tickUntilAnswers(static_cast<int>(calls.size()));
    // A move answer for a seat without cards can only be a pass.
    EXPECT_EQ(number("#answers[2][2]"), 0);
    EXPECT_EQ(number("#answers[3][2]"), 0);
}

TEST_F(LandAIAsyncTest, CardTablesBothWays) {
    lua_settop(L_, 0);
    run("cardTable = {1, 14, 258, 1025, 1027, 'x', 2.9}");
    lua_getglobal(L_, "cardTable");
    // A of suit 0, no card for 14, the 2 of suit 1, the small joker, nothing
    // for suit 4 or a string, and 2.9 truncated to the 2 of suit 0.
    EXPECT_EQ(luaTableToCardMask(L_, 1, 7), cardBit(0, 11) | cardBit(1, 12) | (CardMask(1) << 61) | cardBit(0, 12));
    EXPECT_EQ(luaTableToCardMask(L_, -1, 1), cardBit(0, 11));  // entries beyond the count are not read
    EXPECT_EQ(luaTableToCardMask(L_, 1, 0), 0u);
    EXPECT_EQ(luaTableToCardMask(L_, 1, 20), luaTableToCardMask(L_, 1, 7));  // nil entries are skipped
    lua_settop(L_, 0);

    pushCardMaskToLua(L_, (CardMask(1) << 61) | cardBit(2, 0));
    lua_setglobal(L_, "pushed");
    EXPECT_EQ(number("#pushed"), 2);
    EXPECT_EQ(number("pushed[1]"), 515);
    EXPECT_EQ(number("pushed[2]"), 1025);

    pushCardMaskToLua(L_, kFullDeckMask | (CardMask(1) << 13) | (CardMask(1) << 63));  // non-card bits dropped
    lua_setglobal(L_, "deck");
    EXPECT_EQ(number("#deck"), 54);
    lua_getglobal(L_, "deck");
    EXPECT_EQ(luaTableToCardMask(L_, 1, 54), kFullDeckMask);
    lua_settop(L_, 0);
    EXPECT_EQ(number("deck[1]"), 3);
    EXPECT_EQ(number("deck[12]"), 1);    // the A of suit 0
    EXPECT_EQ(number("deck[13]"), 2);    // the 2 of suit 0
    EXPECT_EQ(number("deck[14]"), 259);  // suit 1 starts again at the 3
    EXPECT_EQ(number("deck[54]"), 1026);
}

TEST_F(LandAIAsyncTest, AnswersReachTheCallbacksInPostingOrder) {
    const int functionsBefore = toluafix_function_count(L_);
    // An expensive deal search first, then cheap questions of every kind.
    run("luaGenerateCards(answer(1), 2, 4, false, 2.0, 3.0)");
    run("chooseBestOut(answer(2), 1, 0, 0, " + std::string(kHands) + ", true, 5, 14)");
    run("getCallScoreWinRate(answer(3), 2, 0, 1, " + std::string(kHands) + ", {10, 11, 12}, 3, true, 0, 20)");
    run("luaGenerateCards(answer(4), 2, 0, false, 0.2, 0.4)");
    run("luaChooseBestFollow(answer(5), 2, 1, 0, " + std::string(kHands) + ", {263}, 1, 0, true, 3, 14)");
    tickUntilAnswers(5);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(number("answers[" + std::to_string(i) + "][1]"), i);

    // The deal: four tables, 17 + 17 + 17 + 3 different cards.
    run("local seen, total = {}, 0 "
        "for t = 2, 5 do for _, card in ipairs(answers[1][t]) do seen[card] = true; total = total + 1 end end "
        "dealSizes = {#answers[1][2], #answers[1][3], #answers[1][4], #answers[1][5], total} "
        "distinct = 0 for _ in pairs(seen) do distinct = distinct + 1 end");
    EXPECT_EQ(number("dealSizes[1] + dealSizes[2] + dealSizes[3]"), 51);
    EXPECT_EQ(number("dealSizes[4]"), 3);
    EXPECT_EQ(number("distinct"), 54);
    // The lead: cards of seat 0 only.
    EXPECT_GE(number("#answers[2][2]"), 1);
    run("ownCards = true for _, card in ipairs(answers[2][2]) do "
        "if card < 3 or card > 9 then ownCards = false end end");
    EXPECT_EQ(number("ownCards and 1 or 0"), 1);
    // The win rate: a number in 0..1.
    EXPECT_GE(number("answers[3][2]"), 0.0);
    EXPECT_LE(number("answers[3][2]"), 1.0);
    // No tries: four empty tables.
    EXPECT_EQ(number("#answers[4] * 10 + #answers[4][2] + #answers[4][3] + #answers[4][4] + #answers[4][5]"), 50);
    // The follow: a table (possibly empty, a pass) of seat 1's cards.
    run("followCards = true for _, card in ipairs(answers[5][2]) do "
        "if card < 259 or card > 265 then followCards = false end end");
    EXPECT_EQ(number("followCards and 1 or 0"), 1);
    EXPECT_EQ(toluafix_function_count(L_), functionsBefore);  // every callback released after its call
}

TEST_F(LandAIAsyncTest, SelectorRunsOnlyWhileRequestsArePending) {
    EXPECT_FALSE(isScheduled());
    run("luaGenerateCards(answer(1), 2, 0, false, 0.2, 0.4)");
    EXPECT_TRUE(isScheduled());
    run("luaGenerateCards(answer(2), 2, 0, false, 0.2, 0.4)");
    EXPECT_EQ(pendingAIRequestCount(), 2);
    tickUntilAnswers(2);
    EXPECT_FALSE(isScheduled());
    EXPECT_EQ(pendingAIRequestCount(), 0);
    // A new busy period schedules it again.
    run("luaGenerateCards(answer(3), 2, 0, false, 0.2, 0.4)");
    EXPECT_TRUE(isScheduled());
    tickUntilAnswers(3);
    EXPECT_FALSE(isScheduled());
}

TEST_F(LandAIAsyncTest, DeliveryStopsForTheFrameOnceSixteenMillisecondsPassed) {
    setAIDeliveryClock(steppingClock);
    for (int i = 1; i <= 5; ++i) run("luaGenerateCards(answer(" + std::to_string(i) + "), 2, 0, false, 0, 1)");
    s_testScheduler->update(0.016f);  // a selector's first pass only starts its timer
    waitForFinishedResults(5);
    // 10 ms after the first callback is within the budget, 20 ms after the second is not.
    const int answersAfterFrame[] = {2, 4, 5};
    for (int expected : answersAfterFrame) {
        s_testScheduler->update(0.016f);
        EXPECT_EQ(number("#answers"), expected);
    }
    EXPECT_FALSE(isScheduled());
    EXPECT_EQ(pendingAIRequestCount(), 0);
}

TEST_F(LandAIAsyncTest, AnswerForAReplacedLuaStateIsDroppedAndCounted) {
    run("luaGenerateCards(answer(1), 2, 0, false, 0, 1)");
    waitForFinishedResults(1);
    // The scripts' state is replaced (as a new engine would): nothing is called.
    CCScriptEngineManager::sharedManager()->removeScriptEngine();
    CCScriptEngineManager::sharedManager()->setScriptEngine(CCLuaEngine::defaultEngine());
    L_ = CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
    run("answers = {}");
    s_testScheduler->update(0.016f);  // starts the selector's timer
    s_testScheduler->update(0.016f);
    EXPECT_EQ(number("#answers"), 0);
    EXPECT_EQ(pendingAIRequestCount(), 0);
    EXPECT_FALSE(isScheduled());
}

}  // namespace

// Closing the program while the worker is deep in a search: the worker is
// stopped and joined before anything it uses is destroyed.
TEST_F(LandAIAsyncTest, ExitDuringASearchEndsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Rule-engine games (level 0) with a budget far beyond the test's life.
            run("chooseBestOut(answer(1), 0, 0, 0, " + std::string(kHands) + ", false, 100000000, 14)");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // The parent never posted anything.
}
