// The sample table's Lua rules on the real script API (card rules and rule
// engine registered): card-number conversions, the deal, bidding, rounds and
// the multiplier, and the check that turns a wrong computer answer into a
// pass or the lowest single. Each case is a Lua chunk that raises on failure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "CCLuaEngine.h"
#include "GameLog.h"
#include "ScriptApi.h"
#include "TestFiles.h"

using namespace cocos2d;

namespace {

// The game log, in the process's own temporary folder: each case removes and
// reads it.
std::string logPath() { return temporaryPath("veldra-sample-table-rules-test.log"); }

// Loads the table's modules from Resources/ and gives every case a deal whose
// hands the case may set: seat 0 is the landlord and leads.
const char kPrelude[] = R"(
for _, name in ipairs({ "cards", "deal", "seats" }) do package.loaded["plaza.table." .. name] = nil end
Cards = require "plaza.table.cards"
Deal = require "plaza.table.deal"
Seats = require "plaza.table.seats"
landAICreateAIObject()
function playingDeal(h0, h1, h2)
    local d = Deal.new(0)
    d.hands = { [0] = h0, h1, h2 }
    d.phase, d.landlord, d.bid, d.turn = "playing", 0, 1, 0
    return d
end
)";

class SampleTableRules : public ::testing::Test {
 protected:
    void SetUp() override {
        setGameLogPath(logPath());
        CCScriptEngineManager::sharedManager()->setScriptEngine(CCLuaEngine::defaultEngine());
        L = CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
        registerScriptApi(L);
        const std::string path = sourcePath("Resources/?.lua;");
        const std::string setup = "package.path = '" + path + "' .. package.path\n" + kPrelude;
        ASSERT_EQ(run(setup), "ok");
    }
    void TearDown() override { CCScriptEngineManager::sharedManager()->removeScriptEngine(); }

    std::string run(const std::string& chunk) {
        std::string result = "ok";
        if (luaL_dostring(L, chunk.c_str()) != 0) result = lua_isstring(L, -1) ? lua_tostring(L, -1) : "error";
        lua_settop(L, 0);
        return result;
    }

    lua_State* L = nullptr;
};

TEST_F(SampleTableRules, CardsDealsBiddingAndRounds) {
    const char* cases[] = {
        // Every card survives the trip to the rule engine's numbers and back.
        R"(local d = Deal.new(0)
           local all = {}
           for s = 0, 2 do for _, c in ipairs(d.hands[s]) do all[#all + 1] = c end end
           for _, c in ipairs(d.bottom) do all[#all + 1] = c end
           assert(#d.hands[0] == 17 and #d.hands[1] == 17 and #d.hands[2] == 17 and #all == 54)
           local seen = {}
           for _, c in ipairs(all) do
               assert(not seen[c], "card dealt twice: " .. c); seen[c] = true
               assert(landGetCardsType({ c }, 1) == Cards.CT_SINGLE, "not a card: " .. c)
               local engine = Cards.toEngine(c)
               local byte = (engine % 256) * 16 + math.floor(engine / 256)
               if c == Cards.SMALL_JOKER then byte = 0x5F elseif c == Cards.BIG_JOKER then byte = 0x6F end
               assert(Cards.fromEngine(byte) == c, "round trip of " .. c)
           end)",
        // Three passes: the first bidder takes the deal for 1 with the bottom cards.
        R"(local d = Deal.new(2)
           d:makeBid(2, 0); d:makeBid(0, 0); d:makeBid(1, 0)
           assert(d.phase == "playing" and d.landlord == 2 and d.bid == 1 and d.turn == 2)
           assert(#d.hands[2] == 20))",
        // A bid not above the highest is a pass; a bid of 3 ends at once.
        R"(local d = Deal.new(0)
           d:makeBid(0, 2); d:makeBid(1, 2)
           assert(d.bids[1] == 0 and d.phase == "bidding" and d.turn == 2)
           d:makeBid(2, 3)
           assert(d.phase == "playing" and d.landlord == 2 and d.bid == 3))",
        // Two passes give the lead back; a bomb doubles the multiplier.
        R"(local d = playingDeal({ 0x0003, 0x0004, 0x0105, 0x0005, 0x0205, 0x0305 }, { 0x0009 }, { 0x000A })
           d:play(0, { 0x0003 }); d:play(1, {}); d:play(2, {})
           assert(d:leading() and #d:toBeat() == 0 and d.turn == 0)
           d:play(0, { 0x0005, 0x0105, 0x0205, 0x0305 })
           assert(d.multiplier == 2 and d.turn == 1 and #d:toBeat() == 4)
           d:play(1, {}); d:play(2, {}); d:play(0, { 0x0004 })
           assert(d.phase == "over" and d.winner == 0 and d:landlordWon())
           local s = d:scores()
           assert(s[0] == 4 and s[1] == -2 and s[2] == -2))",
        // The landlord passing on singles leaves the lowest one for the engines.
        R"(local d = playingDeal({ 0x0003, 0x0004 }, { 0x0009, 0x0008 }, { 0x000A, 0x000B })
           d.turn = 1
           d:play(1, { 0x0009 }); d:play(2, {}); d:play(0, {})
           assert(d.landlordPassedSingle == 0x0009))",
    };
    for (const char* chunk : cases) EXPECT_EQ(run(chunk), "ok") << chunk;
}

// A wrong answer never reaches the deal: it becomes a pass when following and
// the lowest single when leading, and is logged.
TEST_F(SampleTableRules, IllegalComputerAnswersAreReplaced) {
    std::remove(logPath().c_str());
    const char* cases[] = {
        // leading: a card the seat does not hold, a pass, a non-play
        R"(local d = playingDeal({ 0x000D, 0x0006, 0x0003 }, { 0x0009 }, { 0x000A })
           local lowest = { 0x0003 }
           for _, answer in ipairs({ { 0x0004 }, {}, { 0x000D, 0x0006 } }) do
               local got = Seats.checked(d, 0, answer)
               assert(#got == 1 and got[1] == 0x0003, Cards.names(answer))
           end
           assert(#Seats.checked(d, 0, { 0x0006 }) == 1))",
        // following a 9: a lower card, a wrong count, a card of another hand
        R"(local d = playingDeal({ 0x0009, 0x0003 }, { 0x000A, 0x0008, 0x010B, 0x000B }, { 0x000C })
           d:play(0, { 0x0009 })
           for _, answer in ipairs({ { 0x0008 }, { 0x010B, 0x000B, 0x000A }, { 0x000C }, "nonsense" }) do
               assert(#Seats.checked(d, 1, answer) == 0)
           end
           assert(Seats.checked(d, 1, { 0x000A })[1] == 0x000A)
           assert(#Seats.checked(d, 1, {}) == 0)
           assert(#Seats.checked(d, 1, { 0x010B, 0x000B }) == 0))",
    };
    for (const char* chunk : cases) EXPECT_EQ(run(chunk), "ok") << chunk;
    std::ifstream in(logPath());
    std::stringstream log;
    log << in.rdbuf();
    std::string text = log.str();
    size_t lines = 0;
    for (size_t at = text.find("table: illegal play from seat"); at != std::string::npos;
         at = text.find("table: illegal play from seat", at + 1))
        ++lines;
    EXPECT_EQ(lines, 8u) << text;
}

// While a seat's native function is missing, the seat plays the lowest hint
// (the lowest single when leading) and says so once.
TEST_F(SampleTableRules, SeatsWithoutTheirNativeFunctionPlayTheLowestHint) {
    std::remove(logPath().c_str());
    const char* chunk = R"(
        local saved = { landAIOutCard, chooseBestOut, luaChooseBestFollow }
        landAIOutCard, chooseBestOut, luaChooseBestFollow = nil, nil, nil
        local d = playingDeal({ 0x000D, 0x0003 }, { 0x0109, 0x0009, 0x0005 }, { 0x000A, 0x0004 })
        local got
        local function answer(cards) got = cards end
        Seats.ruleEngine(d, 0, answer)
        assert(#got == 1 and got[1] == 0x0003, "lead " .. Cards.names(got))
        d:play(0, got)
        Seats.ruleEngine(d, 1, answer)
        assert(#got == 1 and Cards.logicValue(got[1]) == 5, "follow " .. Cards.names(got))
        d:play(1, got)
        Seats.searchAI(d, 2, answer)
        assert(#got == 1 and got[1] == 0x000A, "search follow " .. Cards.names(got))
        d:play(2, got); d:play(0, {}); d:play(1, {})
        Seats.searchAI(d, 2, answer)
        assert(#got == 1 and got[1] == 0x0004, "search lead " .. Cards.names(got))
        landAIOutCard, chooseBestOut, luaChooseBestFollow = saved[1], saved[2], saved[3]
    )";
    EXPECT_EQ(run(chunk), "ok");
    std::ifstream in(logPath());
    std::stringstream log;
    log << in.rdbuf();
    const std::string text = log.str();
    for (const char* name : {"landAIOutCard", "chooseBestOut", "luaChooseBestFollow"}) {
        const std::string line = std::string("table: ") + name + " is not available";
        const size_t first = text.find(line);
        EXPECT_NE(first, std::string::npos) << text;
        EXPECT_EQ(text.find(line, first + 1), std::string::npos) << "logged twice: " << name;
    }
}

}  // namespace
