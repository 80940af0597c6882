// The landAI* script functions on a bare LuaJIT state: results, card numbers
// in and out, argument errors in the binding's format, and any call order.
#include "RuleEngineLua.h"
#include "RuleEngineState.h"

#include <gtest/gtest.h>

#include "BareLuaTest.h"

#include <algorithm>
#include <string>

using namespace gameai;

namespace {

class RuleEngineLua : public BareLuaTest {
protected:
    void registerFunctions(lua_State* state) override {
        registerRuleEngineFunctions(state);
        clearAIObject(scriptRuleEngine());
    }
};

// Script numbers (rank << 8 | suit) for a few cards.
constexpr const char* kHand17 =
    "{0x0300,0x0301,0x0400,0x0500,0x0600,0x0700,0x0800,0x0900,0x0A00,0x0B00,0x0C00,0x0D00,0x0E00,0x0E01,0x0F00,"
    "3845,3846}";

}  // namespace

TEST_F(RuleEngineLua, ResultsOfEveryFunction) {
    struct Case {
        std::string call;
        const char* expected;
    };
    // Pairs 3 to 10, two 2s and both jokers: 7 + 15 + 2.
    const std::string landlord24 =
        "{0x0300,0x0301,0x0400,0x0401,0x0500,0x0501,0x0600,0x0601,0x0700,0x0701,0x0800,0x0801,0x0900,0x0901,"
        "0x0A00,0x0A01,0x0F00,0x0F01,3845,3846}";
    // Four Ks, four As and two 2s: 9 + 10 + 7.
    const std::string farmer26 =
        "{0x0D00,0x0D01,0x0D02,0x0D03,0x0E00,0x0E01,0x0E02,0x0E03,0x0F02,0x0F03,0x0B00,0x0B01,0x0B02,0x0C00,"
        "0x0C01,0x0C02,0x0902}";
    // Both jokers and two As (18), the rest low cards without a bomb.
    const std::string level3 =
        "{3845,3846,0x0E00,0x0E01,0x0300,0x0400,0x0500,0x0600,0x0700,0x0800,0x0900,0x0A00,0x0B00,0x0301,0x0401,"
        "0x0501,0x0601}";
    // Bombs of 2s, Ks and Qs.
    const std::string strong =
        "{0x0F00,0x0F01,0x0F02,0x0F03,0x0D00,0x0D01,0x0D02,0x0D03,0x0C00,0x0C01,0x0C02,0x0C03,0x0702,0x0802,0x0902,"
        "0x0A02,0x0B02}";
    const std::string hand20 = std::string("{0x0300,0x0301,0x0400,0x0500,0x0600,0x0700,0x0800,0x0900,0x0A00,") +
                               "0x0B00,0x0C00,0x0D00,0x0E00,0x0E01,0x0F00,0x0F01,0x0F02,0x0F03,3845,3846}";
    const Case cases[] = {
        {"return landAICreateAIObject()", "1"},
        {"return landAIClearAIObject()", "nil"},
        {"return landAIInitData()", "nil"},
        {"return landAIType()", "nil"},
        {"return landAIPaiLi({}, 0)", "0"},
        {"return landAIPaiLi({3845, 3846, 0x0F00}, 3)", "20"},  // both jokers and a 2
        {"return landAIPaiLi({3845, 3846}, -4)", "0"},           // a count below 1 reads nothing
        {"return landAIHands({0x0300, 0x0400, 0x0500, 0x0600, 0x0700, 3846}, 6)", "2"},
        {"return landAIHands({'0x0300', 0x0300.9}, 2)", "1"},   // strings convert, numbers truncate
        {"return landAISuanPassTime({0x0300, 0x0400}, 2, {0x0E02}, 1)", "1"},
        {"return landAISuanPassTime({0x0300, 3845, 3846}, 3, {0x0E02}, 1)", "0"},
        {"return landAIExchangeCard({0x0300}, 1, {}, 0, {}, 0)", "nil"},
        {"return landAIJiaoPai(" + std::string(kHand17) + ", {0x0300,0x0400,0x0500}, {}, {}, 0)", "3"},
        // A level-3 hand weaker than both others bids 3 only under the top-bid rule 2.
        {"return landAIJiaoPai(" + level3 + ", {}, " + strong + ", " + strong + ", 2)", "3"},
        {"return landAIJiaoPai(" + level3 + ", {}, " + strong + ", " + strong + ", 0)", "2"},
        {"return landAIFan(" + hand20 + ", {}, {})", "true"},
        {"return landAIJiaBang({}, " + hand20 + ", {})", "false"},
        // Missing entries are card 0, counted nowhere: equal empty hands, so the farmer doubles.
        {"return landAIGengBang({}, {}, {})", "true"},
        // A landlord of strength 24 with three plays counter-doubles only when
        // stronger than both farmers: the strong farmer, first or second, stops it.
        {"return landAIFan(" + landlord24 + ", {}, " + farmer26 + ")", "false"},
        {"return landAIFan(" + landlord24 + ", " + farmer26 + ", {})", "false"},
        {"return landAIFan(" + landlord24 + ", {}, {})", "true"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.call), c.expected) << c.call;
}

TEST_F(RuleEngineLua, CardNumbersInAndOut) {
    run("landAICreateAIObject()");
    run("landAIExchangeCard({0x0E03, 3845, 0x0104, 0x0204, 0x10E03}, 5, {}, 0, {}, 0)");
    const AIObject& ai = scriptRuleEngine().ai();
    const uint8_t expected[5] = {0x3E, 0x5F, 0x4E, 0x4F, 0x3E};
    EXPECT_TRUE(std::equal(expected, expected + 5, ai.exchangeMyCards));

    // The lowest single (the 3) goes for the plan's triple rank, found first in
    // the previous seat's table (the third argument, read with the fourth as its count).
    run("landAIExchangeCard({0x0300, 0x0900, 0x0901, 0x0902}, 4, {0x0903, 0x0500}, 2, {0x0600}, 1)");
    const uint8_t mine[4] = {0x39, 0x09, 0x19, 0x29};
    const uint8_t prev[2] = {0x03, 0x05};
    EXPECT_TRUE(std::equal(mine, mine + 4, ai.exchangeMyCards));
    EXPECT_TRUE(std::equal(prev, prev + 2, ai.exchangePrevCards));
    EXPECT_EQ(ai.exchangeNextCards[0], 0x06);

    // The deal: 54 DeckBytes, each once, pushed as the plain byte numbers.
    const std::string deal = run(R"(
        local d = landAIFapai1()
        local seen, out = {}, {}
        for i = 1, #d do seen[#seen + 1] = d[i] end
        table.sort(seen)
        return {#d, table.concat(seen, " ")})");
    EXPECT_EQ(deal,
              "{54,1 2 3 4 5 6 7 8 9 10 11 12 13 17 18 19 20 21 22 23 24 25 26 27 28 29 33 34 35 36 37 38 39 40 "
              "41 42 43 44 45 49 50 51 52 53 54 55 56 57 58 59 60 61 78 79}");
}

TEST_F(RuleEngineLua, ArgumentErrorsUseTheBindingsText) {
    struct Case {
        const char* call;
        const char* message;
    };
    const Case cases[] = {
        {"landAIPaiLi('x', 1)", "error in function 'landAIPaiLi'.\n     argument #1 is 'string'; 'table' expected.\n"},
        {"landAIPaiLi({}, {})", "error in function 'landAIPaiLi'.\n     argument #2 is 'table'; 'number' expected.\n"},
        {"landAIPaiLi({}, 1, 2)",
         "error in function 'landAIPaiLi'.\n     argument #3 is 'number'; '[no object]' expected.\n"},
        {"landAIPaiLi({}, 21)",
         "error in function 'landAIPaiLi'.\n     argument #2 is 'number'; 'number of at most 20' expected.\n"},
        {"landAIHands(nil, 1)", "error in function 'landAIHands'.\n     argument #1 is 'nil'; 'table' expected.\n"},
        {"landAIFapai1(1)", "error in function 'landAIFapai1'.\n     argument #1 is 'number'; '[no object]' expected.\n"},
        {"landAICreateAIObject(nil)",
         "error in function 'landAICreateAIObject'.\n     argument #1 is 'nil'; '[no object]' expected.\n"},
        {"landAIJiaoPai({}, {}, {}, {})",
         "error in function 'landAIJiaoPai'.\n     argument #5 is '[no object]'; 'number' expected.\n"},
        {"landAIFan({}, {}, 5)", "error in function 'landAIFan'.\n     argument #3 is 'number'; 'table' expected.\n"},
        {"landAIExchangeCard({}, 1, {}, 30, {}, 0)",
         "error in function 'landAIExchangeCard'.\n     argument #4 is 'number'; 'number of at most 20' expected.\n"},
        {"landAISuanPassTime({}, 1, {}, 1e300)",
         "error in function 'landAISuanPassTime'.\n     argument #4 is 'number'; 'number of at most 20' expected.\n"},
    };
    // Lua places the caller's position in front, as for every bound function.
    for (const Case& c : cases) {
        const std::string position = std::string("[string \"") + c.call + "\"]:1: ";
        EXPECT_EQ(run(c.call), "error: " + position + c.message) << c.call;
    }
    // A table is only required where its count asks for cards.
    EXPECT_EQ(run("return landAIHands(nil, 0)"), "0");
    EXPECT_EQ(run("return landAISuanPassTime({0x0300}, 1, 'none', 0)"), "0");
}

TEST_F(RuleEngineLua, AnyCallOrderWorks) {
    EXPECT_EQ(run("return landAIHands({0x0300, 0x0300}, 2)"), "1");  // no work area yet
    EXPECT_TRUE(scriptRuleEngine().hasWorkArea());
    run("landAIClearAIObject()");
    run("landAIClearAIObject()");
    EXPECT_EQ(run("return #landAIFapai1()"), "54");
    run("landAIClearAIObject()");
    EXPECT_EQ(run("return landAIPaiLi({3846}, 1)"), "8");
    EXPECT_EQ(run("return landAICreateAIObject() + landAICreateAIObject()"), "2");
    // Clearing the card memory leaves the analyses working.
    const char* const hands = "return landAIHands({0x0300, 0x0400, 0x0500, 0x0600, 0x0700, 0x0900, 0x0901}, 7)";
    const std::string before = run(hands);
    run("landAIInitData()");
    EXPECT_EQ(run(hands), before);
    EXPECT_EQ(before, "2");
}

TEST_F(RuleEngineLua, OutCardLeadsFollowsAndChecksItsSeats) {
    struct Case {
        const char* call;
        const char* expected;
    };
    const Case cases[] = {
        // A one-card hand leads its card, returned as the engine byte.
        {"return landAIOutCard({0x0E03}, 1, {0x0400}, 1, {0x0500, 0x0501}, 2, {}, 0, 0, 0, 0, 111)", "{62}"},
        // A follow no routine answers yet is a pass: an empty table.
        {"return landAIOutCard({0x0300, 0x0400}, 2, {0x0500}, 1, {0x0600}, 1, {0x0F00}, 1, 1, 1, 0, 111)", "{}"},
        // Nothing answers the rocket.
        {"return landAIOutCard({0x0300, 0x0301, 0x0302, 0x0303}, 4, {0x0500}, 1, {0x0600}, 1, {3845, 3846}, 2, 2, 0, 0, "
         "111)",
         "{}"},
        // A farmer leading its triple of 3s with a single 2 and a pair of 4s set
        // aside as kickers and no safe pair: the 2 goes with the triple.
        {"return landAIOutCard({0x0302,0x0301,0x0300,0x0902,0x0F02,0x0901,0x0903,0x0F06,0x0402,0x0403}, 10, "
         "{0x0500,0x0503,0x0600,0x0C00,0x0800,0x0B03,0x0703,0x0603,0x0702,0x0F05,0x0E00}, 11, "
         "{0x0C03,0x0A03,0x0303,0x0601,0x0D01,0x0502,0x0B00,0x0E02,0x0C01,0x0400,0x0E01,0x0A00,0x0E03,0x0401,"
         "0x0701,0x0F00}, 16, {}, 0, 0, 2, 0, 111)",
         "{3,19,35,47}"},
        // An empty hand answers no cards.
        {"return landAIOutCard({}, 0, {0x0500}, 1, {0x0600}, 1, {}, 0, 0, 0, 0, 111)", "{}"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.call), c.expected) << c.call;

    const Case errors[] = {
        {"landAIOutCard({}, 1, {}, 1, {}, 1, {}, 0, 0, 3, 0, 111)",
         "error in function 'landAIOutCard'.\n     argument #10 is 'number'; 'seat number 0, 1 or 2' expected.\n"},
        {"landAIOutCard({}, 1, {}, 1, {}, 1, {}, 0, -1, 0, 0, 111)",
         "error in function 'landAIOutCard'.\n     argument #9 is 'number'; 'seat number 0, 1 or 2' expected.\n"},
        {"landAIOutCard({}, 21, {}, 1, {}, 1, {}, 0, 0, 0, 0, 111)",
         "error in function 'landAIOutCard'.\n     argument #2 is 'number'; 'number of at most 20' expected.\n"},
        {"landAIOutCard({}, 1, {}, 1, {}, 1, {}, 21, 0, 0, 0, 111)",
         "error in function 'landAIOutCard'.\n     argument #8 is 'number'; 'number of at most 20' expected.\n"},
        {"landAIOutCard('x', 1, {}, 1, {}, 1, {}, 0, 0, 0, 0, 111)",
         "error in function 'landAIOutCard'.\n     argument #1 is 'string'; 'table' expected.\n"},
        {"landAIOutCard({}, 1, {}, 1, {}, 1, {}, 0, 0, 0, 0)",
         "error in function 'landAIOutCard'.\n     argument #12 is '[no object]'; 'number' expected.\n"},
    };
    // Lua shortens the chunk name of these long calls in the position, so only the message is compared.
    for (const Case& c : errors) {
        const std::string result = run(c.call);
        const std::string message = c.expected;
        ASSERT_GE(result.size(), message.size()) << c.call;
        EXPECT_EQ(result.substr(0, 7), "error: ") << c.call;
        EXPECT_EQ(result.substr(result.size() - message.size()), message) << c.call;
    }
}
