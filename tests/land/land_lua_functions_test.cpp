// The card rules' script functions on a real LuaJIT state: results, argument
// errors in the binding's exact format, and how card numbers are read.
#include "LandLuaFunctions.h"

#include <gtest/gtest.h>

#include "BareLuaTest.h"

#include <string>

namespace {

// Fixture that supplies the card rules through the base class's registerFunctions hook, so a test
// body can call them by name in its Lua chunks without any setup of its own.
class LandLuaFunctions : public BareLuaTest {
protected:
    void registerFunctions(lua_State* state) override { registerCardRuleFunctions(state); }
};

TEST_F(LandLuaFunctions, Results) {
    struct Case { const char* call; const char* expected; };
    // A card number holds the rank in its low byte and the suit in the byte above: 266 is 0x010A,
    // rank 10 of suit 1. Larger or negative numbers keep their low 16 bits, so 0x10105 and -65275
    // (plus 65536) both read as 261, and fractions are cut off. An entry that is missing or not a
    // number does not raise an error; {0x0105} with count 2 is judged as cards 261 and 0, which
    // form no valid set. Counts may be numeric strings or fractions, and a negative one acts like
    // 0.
    const Case cases[] = {
        {"return landCompareCards({0x0005}, 1, {0x0006}, 1)", "2"},
        {"return landCompareCards({0x0006}, 1, {0x0005}, 1)", "1"},
        {"return landCompareCards({0x0005}, 0, {0x0006}, 1)", "0"},
        {"return landCompareCards({0x0005}, 1, {0x0006}, -3)", "0"},
        {"return landCompareCards({5, 5}, 2, {3, 3, 3}, 3)", "3"},
        {"return landCompareCards({5}, '1', {6}, 1.9)", "2"},
        {"return landGetCardsType({1025, 1026}, 2)", "16"},
        {"return landGetCardsType({}, 0)", "1"},
        {"return landGetCardsType({0x0105}, 2)", "0"},
        {"return landGetCardsType({0}, 1)", "2"},
        {"return landGetCardsType({3, 4, 5, 6, 7, 9}, 5.99)", "3"},  // reads 5 of them
        {"return landGetCardsType({3, 4, 5, 6, 7}, 5)", "3"},
        {"return landGetCardsType({3, 'x', 5}, 3)", "0"},
        {"return landGetPrompts({0x0009}, 1, {0x000A, 0x010A, 0x000B}, 3)", "{{11},{266}}"},
        {"return landGetPrompts({}, 0, {3, 259, 515, 771, 9, 265, 521, 777, 1025, 1026}, 10)",
         "{{771,515,259,3},{777,521,265,9},{1026,1025}}"},
        {"return landGetPrompts({1025, 1026}, 2, {3, 259, 515, 771, 1025, 1026}, 6)", "{}"},
        {"return landGetPrompts({9}, 1, {}, 0)", "{}"},
        {"return landGetPrompts({3}, 1, {0x10105}, 1)", "{{261}}"},
        {"return landGetPrompts({3}, 1, {261.7}, 1)", "{{261}}"},
        {"return landGetPrompts({3}, 1, {-65275}, 1)", "{{261}}"},
        {"return landGetPrompts({3}, 1, {1e300}, 1)", "{{65535}}"},  // saturates to 0xFFFF
        {"return landGetPrompts({3}, 1, {0/0}, 1)", "{}"},
    };
    // Results are compared as text, so the order of the prompts and of the cards inside each one
    // matters: the lone 11 must come before 266, which would split a pair.
    for (const Case& c : cases) EXPECT_EQ(run(c.call), c.expected) << c.call;
}

TEST_F(LandLuaFunctions, ArgumentErrorsUseTheBindingFormat) {
    struct Case { const char* call; const char* message; };
    // A missing argument is reported as '[no object]' but an explicit nil as 'nil', and a surplus
    // argument is an error even when it is nil.
    const Case cases[] = {
        {"landGetCardsType({}, 'x')",
         "error in function 'landGetCardsType'.\n     argument #2 is 'string'; 'number' expected.\n"},
        {"landGetCardsType({}, 1, 5)",
         "error in function 'landGetCardsType'.\n     argument #3 is 'number'; '[no object]' expected.\n"},
        {"landGetCardsType({})",
         "error in function 'landGetCardsType'.\n     argument #2 is '[no object]'; 'number' expected.\n"},
        {"landGetCardsType(5, 1)",
         "error in function 'landGetCardsType'.\n     argument #1 is 'number'; 'table' expected.\n"},
        {"landCompareCards({5}, 1, {6})",
         "error in function 'landCompareCards'.\n     argument #4 is '[no object]'; 'number' expected.\n"},
        {"landCompareCards({5}, 1, {6}, nil)",
         "error in function 'landCompareCards'.\n     argument #4 is 'nil'; 'number' expected.\n"},
        {"landCompareCards({5}, {}, {6}, 1)",
         "error in function 'landCompareCards'.\n     argument #2 is 'table'; 'number' expected.\n"},
        {"landCompareCards({5}, 1, 'abc', 1)",
         "error in function 'landCompareCards'.\n     argument #3 is 'string'; 'table' expected.\n"},
        {"landGetPrompts({}, 0, {}, 0, nil, 1)",
         "error in function 'landGetPrompts'.\n     argument #5 is 'nil'; '[no object]' expected.\n"},
        {"landGetPrompts({}, 0, true, 3)",
         "error in function 'landGetPrompts'.\n     argument #3 is 'boolean'; 'table' expected.\n"},
    };
    // Lua places the caller's position in front, as for every bound function.
    for (const Case& c : cases) {
        // Lua names a chunk loaded from a string after its source and shortens long or multi-line
        // ones, so each call must stay one short line. The calls also omit return: a tail call
        // would give up the chunk's frame, from which the position is taken.
        const std::string position = std::string("[string \"") + c.call + "\"]:1: ";
        EXPECT_EQ(run(c.call), "error: " + position + c.message) << c.call;
    }
}

TEST_F(LandLuaFunctions, TablesAreReadOnlyWhenTheirCountAsksForThem) {
    // With count 0 the 5 passes as an empty set, type 1; with count 1 the same argument is a type
    // error.
    EXPECT_EQ(run("return landGetCardsType(5, 0)"), "1");
    EXPECT_EQ(run("return landCompareCards('x', 0, nil, 0)"), "0");
    // Each table goes by its own count: the nil is skipped while the second table is still read.
    EXPECT_EQ(run("return landGetPrompts(nil, 0, {3, 259, 515, 771}, 4)"), "{{771,515,259,3}}");
}

TEST_F(LandLuaFunctions, TablesAreReadRawAndOnlyUpToTwentyCards) {
    // Metamethods are not consulted: the proxied entries read as card 0.
    EXPECT_EQ(run("local t = setmetatable({}, {__index = function() return 5 end})\n"
                  "return landGetCardsType(t, 1)"),
              "2");
    // A lookup that honoured __index would raise 'read' here and turn the result into an error
    // text.
    EXPECT_EQ(run("local t = setmetatable({}, {__index = function() error('read') end})\n"
                  "return landGetCardsType(t, 2)"),
              "4");  // two cards 0: a pair
    // More than twenty cards: an invalid set, whatever the table holds.
    EXPECT_EQ(run("return landGetCardsType({}, 21)"), "0");
    // Too big for a 32-bit integer, yet it must not shrink to an empty set, which would give 1.
    EXPECT_EQ(run("return landGetCardsType({}, 1e12)"), "0");
    EXPECT_EQ(run("return landCompareCards({5}, 1, {}, 2^40)"), "0");
    // The same four cards with count 4 give a bomb prompt; the count alone empties the result.
    EXPECT_EQ(run("return landGetPrompts({}, 0, {3, 259, 515, 771}, 21)"), "{}");
}

TEST_F(LandLuaFunctions, RegisteringAgainReplacesTheSameFunctions) {
    // The functions are already registered when the test body starts, so this is the second
    // registration on the same state.
    registerCardRuleFunctions(L);
    EXPECT_EQ(run("return landGetCardsType({1025, 1026}, 2)"), "16");
}

}  // namespace
