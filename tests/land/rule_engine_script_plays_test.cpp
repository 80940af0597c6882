// Plays and hand counts as the scripts get them from landAIOutCard and
// landAIHands, in positions where the engine's exact choice shows: which line
// of triples answers a line, how a pair run reads a pair of 2s next to it, and
// how long a seat's last card is remembered. Every play is also asked of the
// search AI's instance, which runs the same routines on its own state.
#include "EngineNotation.h"
#include "LegacyEngine.h"
#include "RuleEngineLua.h"
#include "RuleEngineState.h"

#include <gtest/gtest.h>

#include "BareLuaTest.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace gameai;

namespace {

// A hand in test notation as the script table of card numbers (rank << 8 | suit).
std::string scriptCards(const std::string& notation) {
    std::string out = "{";
    for (uint8_t card : enginetest::cards(notation)) {
        int number = 0;
        if (card == kEngineSmallJoker) number = 3845;
        else if (card == kEngineBigJoker) number = 3846;
        else number = (card & 0x0F) << 8 | card >> 4;
        if (out.size() > 1) out += ",";
        out += std::to_string(number);
    }
    return out + "}";
}

std::string countOf(const std::string& notation) { return std::to_string(enginetest::cards(notation).size()); }

// The rank keys of engine cards, ascending, to compare with a notation.
std::vector<uint8_t> sortedKeys(const std::vector<uint8_t>& cards) {
    std::vector<uint8_t> k;
    for (uint8_t c : cards) k.push_back(engineCardKey(c));
    std::sort(k.begin(), k.end());
    return k;
}

// A table shown as {a,b,...} read back as its numbers.
std::vector<uint8_t> numbersOf(std::string shown) {
    std::replace(shown.begin(), shown.end(), ',', ' ');
    std::istringstream in(shown.substr(1, shown.size() - 2));
    std::vector<uint8_t> out;
    for (int n; in >> n;) out.push_back(static_cast<uint8_t>(n));
    return out;
}

// One decision: hands in notation, seats relative to the deciding seat.
struct Position {
    std::string mine, prev, next, toBeat;
    int lastMoverSeat, landlordSeat;
};

class ScriptPlays : public BareLuaTest {
protected:
    void registerFunctions(lua_State* state) override {
        registerRuleEngineFunctions(state);
        clearAIObject(scriptRuleEngine());
    }
    void SetUp() override {
        BareLuaTest::SetUp();
        ASSERT_EQ(run("return landAICreateAIObject()"), "1");
        ASSERT_EQ(createAIObjectLegacy(), 1);
    }

    // The play of the scripts' instance, as rank keys.
    std::vector<uint8_t> scriptPlay(const Position& p) {
        const std::string call = "return landAIOutCard(" + scriptCards(p.mine) + ", " + countOf(p.mine) + ", " +
                                 scriptCards(p.prev) + ", " + countOf(p.prev) + ", " + scriptCards(p.next) + ", " +
                                 countOf(p.next) + ", " + scriptCards(p.toBeat) + ", " + countOf(p.toBeat) + ", " +
                                 std::to_string(p.lastMoverSeat) + ", " + std::to_string(p.landlordSeat) +
                                 ", 0, 111)";
        const std::string shown = run(call);
        EXPECT_EQ(shown.substr(0, 1), "{") << shown;
        return sortedKeys(numbersOf(shown));
    }

    // The play of the search AI's instance, as rank keys.
    static std::vector<uint8_t> searchPlay(const Position& p) {
        const auto mine = enginetest::cards(p.mine), prev = enginetest::cards(p.prev),
                   next = enginetest::cards(p.next), last = enginetest::cards(p.toBeat);
        uint8_t out[20] = {};
        uint8_t count = 0;
        chooseOutCardsLegacy(mine.data(), static_cast<uint8_t>(mine.size()), prev.data(),
                             static_cast<uint8_t>(prev.size()), next.data(), static_cast<uint8_t>(next.size()),
                             last.data(), static_cast<uint8_t>(last.size()), static_cast<uint8_t>(p.lastMoverSeat),
                             static_cast<uint8_t>(p.landlordSeat), 0, kEngineBigJoker, out, &count);
        return sortedKeys(std::vector<uint8_t>(out, out + count));
    }

    void expectBoth(const Position& p, const char* expected, const char* name) {
        EXPECT_EQ(scriptPlay(p), enginetest::keys(expected)) << name << " (scripts)";
        EXPECT_EQ(searchPlay(p), enginetest::keys(expected)) << name << " (search AI)";
    }
};

// Against three triples the plan offers its first line of three, and its first
// four or five cut to three, each only when it beats the play: a higher line
// further on in the plan is kept for later, so with nothing else to answer the
// seat passes.
TEST_F(ScriptPlays, ALineOfTriplesAnswersOnlyWithThePlansFirstLine) {
    struct Case {
        const char* name;
        Position position;
        const char* expected;
    };
    const Case cases[] = {
        {"the landlord's first line is below the play: a pass",
         {"333444555 999TTTJJJ 7 8", "KKK Q", "AA 2", "666777888", 2, 0}, ""},
        {"the landlord's first line beats the play: it is played",
         {"999TTTJJJ QQQKKKAAA 7 8", "555 3", "44 2", "666777888", 1, 0}, "999TTTJJJ"},
        {"with three singles: still a pass",
         {"333444555 999TTTJJJ 7 8", "KKK Q", "AA 2", "666777888 A K Q", 2, 0}, ""},
        {"a farmer with the rocket, its first line below the landlord's play: a pass",
         {"333444555 999TTTJJJ sb", "Q", "3 5 7 9 J K A 2 4 6", "666777888", 1, 1}, ""},
        {"a farmer without a bomb answers from its inventory's line",
         {"333444555 999TTTJJJ 7", "Q", "3 5 7 9 J K A 2 4 6", "666777888", 1, 1}, "999TTTJJJ"},
        {"a line of four whose second triple does not beat: a pass",
         {"666777888999 33 44 5", "4", "5", "777888999", 1, 0}, ""},
    };
    for (const Case& c : cases) expectBoth(c.position, c.expected, c.name);
}

// A triple may stand in a pair run only when the pairs after it make the run;
// the pair of 2s counts as a pair in that look-ahead, though it never joins
// a run.
TEST_F(ScriptPlays, PairRunLookAheadCountsThePairOfTwos) {
    struct Case {
        const char* hand;
        const char* hands;
    };
    const Case cases[] = {
        {"3 4 5 88 99 T J QQQ KK AA 22", "10"},
        // Without the 2s the triple of queens opens the run QQ KK AA.
        {"3 4 5 88 99 T J QQQ KK AA", "7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run("return landAIHands(" + scriptCards(c.hand) + ", " + countOf(c.hand) + ")"), c.hands)
            << c.hand;
    }
}

// The landlord's last card stays remembered while the deal goes on, so a
// farmer keeps its pairs apart (they answer the landlord's single cards
// later); a deal with more cards in play than the call before it starts
// without it, and the farmer leads its pair line whole.
TEST_F(ScriptPlays, TheLandlordsLastCardIsRememberedForTheDeal) {
    const Position landlordOnOneCard{"334455 7 9 J", "88 TT QQ", "K", "", 0, 1};
    const Position sameDeal{"334455", "88 TT", "K 2", "", 0, 1};
    const Position nextDeal{"334455", "88 TT QQ 66 77", "K 2", "", 0, 1};
    struct Case {
        const char* name;
        std::vector<Position> before;
        Position position;
        const char* expected;
    };
    const Case cases[] = {
        {"fresh instance: lines", {}, sameDeal, "334455"},
        {"the same deal: pairs apart", {landlordOnOneCard}, sameDeal, "33"},
        {"a new deal: lines again", {landlordOnOneCard}, nextDeal, "334455"},
        {"a new deal, then on in it: lines", {landlordOnOneCard, nextDeal}, sameDeal, "334455"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run("return landAICreateAIObject()"), "1");
        ASSERT_EQ(createAIObjectLegacy(), 1);
        for (const Position& p : c.before) {
            scriptPlay(p);
            searchPlay(p);
        }
        expectBoth(c.position, c.expected, c.name);
    }
}

}  // namespace
