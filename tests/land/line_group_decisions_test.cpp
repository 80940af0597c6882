// Decisions that ask about any line of a plan's line group (its highest line,
// not its first), the after-farmer's bomb that waits for either feeding lead,
// the order in which longer pair lines are cut, and the before-farmer's bomb
// over its partner's long pair line. Whole positions are asked as the scripts
// ask them (landAIOutCard, first revision) and of the search AI's instance
// (second revision); hands are engine card bytes, suit << 4 | rank, per
// absolute seat.
#include "EngineNotation.h"
#include "LeadPickers.h"
#include "LegacyEngine.h"
#include "PlayBufferWriter.h"
#include "PlayChoice.h"
#include "RuleEngineLua.h"
#include "RuleEngineState.h"

#include <gtest/gtest.h>

#include "BareLuaTest.h"
#include "BombDecisions.h"
#include "FollowRoutines.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

using namespace gameai;

namespace {

// "391D6F" -> {0x39, 0x1D, 0x6F}
std::vector<uint8_t> bytes(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Engine cards as the scripts' table of card numbers (rank << 8 | suit).
std::string scriptCards(const std::vector<uint8_t>& cards) {
    std::string out = "{";
    for (uint8_t card : cards) {
        int number = 0;
        if (card == kEngineSmallJoker) number = 3845;
        else if (card == kEngineBigJoker) number = 3846;
        else number = (card & 0x0F) << 8 | card >> 4;
        if (out.size() > 1) out += ",";
        out += std::to_string(number);
    }
    return out + "}";
}

std::vector<uint8_t> sortedKeys(const std::vector<uint8_t>& cards) {
    std::vector<uint8_t> k;
    for (uint8_t c : cards) k.push_back(engineCardKey(c));
    std::sort(k.begin(), k.end());
    return k;
}

std::vector<uint8_t> numbersOf(std::string shown) {
    std::replace(shown.begin(), shown.end(), ',', ' ');
    std::istringstream in(shown.substr(1, shown.size() - 2));
    std::vector<uint8_t> out;
    for (int n; in >> n;) out.push_back(static_cast<uint8_t>(n));
    return out;
}

// A position in absolute seats: the hands of seats 0, 1 and 2, the seat that
// asks, the landlord's seat, the play to beat and the seat that made it.
struct Position {
    const char* name;
    std::array<const char*, 3> hands;
    int asking, landlord;
    const char* toBeat;
    int mover;
    const char* expected;  // engine card bytes of the answer, "" for a pass
};

// Seats as the asking seat sees them: 0 itself, 1 the next seat, 2 the previous.
int relative(int seat, int asking) { return (seat - asking + 3) % 3; }

class LineGroupDecisions : public BareLuaTest {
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

    struct Seats {
        std::vector<uint8_t> mine, prev, next, last;
        int mover, landlord;
    };
    static Seats seats(const Position& p) {
        return {bytes(p.hands[p.asking]), bytes(p.hands[(p.asking + 2) % 3]), bytes(p.hands[(p.asking + 1) % 3]),
                bytes(p.toBeat), relative(p.mover, p.asking), relative(p.landlord, p.asking)};
    }

    std::vector<uint8_t> scriptPlay(const Position& p) {
        const Seats s = seats(p);
        const std::string call = "return landAIOutCard(" + scriptCards(s.mine) + ", " + std::to_string(s.mine.size()) +
                                 ", " + scriptCards(s.prev) + ", " + std::to_string(s.prev.size()) + ", " +
                                 scriptCards(s.next) + ", " + std::to_string(s.next.size()) + ", " +
                                 scriptCards(s.last) + ", " + std::to_string(s.last.size()) + ", " +
                                 std::to_string(s.mover) + ", " + std::to_string(s.landlord) + ", 0, 111)";
        const std::string shown = run(call);
        EXPECT_EQ(shown.substr(0, 1), "{") << shown;
        return sortedKeys(numbersOf(shown));
    }

    static std::vector<uint8_t> searchPlay(const Position& p) {
        const Seats s = seats(p);
        uint8_t out[20] = {};
        uint8_t count = 0;
        chooseOutCardsLegacy(s.mine.data(), static_cast<uint8_t>(s.mine.size()), s.prev.data(),
                             static_cast<uint8_t>(s.prev.size()), s.next.data(), static_cast<uint8_t>(s.next.size()),
                             s.last.data(), static_cast<uint8_t>(s.last.size()), static_cast<uint8_t>(s.mover),
                             static_cast<uint8_t>(s.landlord), 0, kEngineBigJoker, out, &count);
        return sortedKeys(std::vector<uint8_t>(out, out + count));
    }
};

TEST_F(LineGroupDecisions, PositionsAnswerInBothRevisions) {
    const Position cases[] = {
        // The after-farmer facing the landlord's small joker, with one bomb
        // and a landlord of one play: partner feeding through the
        // before-farmer finds nothing, feeding through its own low lead does,
        // so it bombs.
        {"after-farmer bombs when only the second feeding lead finds a play",
         {"391D3A2F0B6F240D290C0415051C3B1A", "3C251735192D3637273F2B3E07", "2C3D26092313181B1E282A162E38"}, 1, 0,
         "5F", 0, "17273707"},
        // The landlord's pair to lead is one the before-farmer can top with
        // any of its pair lines, not only its lowest one.
        {"a pair the before-farmer tops with its higher pair line",
         {"261C24190529033A18372D0B393F38", "130E1F04141D0C6F3D2516153C2A07063E",
          "5F1A0834092B0D2E1B350A0F2F1E2C3B2836"},
         1, 2, "1727", 0, "0C3C"},
        // Two 4-pair lines, 5-8 and T-K, against 55 66 77: the first line
        // that beats is cut, from its top - 1 when that beats, else its top.
        {"a pair line cut from the first line that beats",
         {"0515061607170818" "0A1A0B1B0C1C0D1D", "2939" "0E1E2F", "2303132434" "2B3C5F6F"}, 0, 0,
         "253526362737", 1, "061607170818"},
        // A farmer cuts a 5-pair line to three pairs from its top - 2, else
        // its top - 1, else its top: the first that beats.
        {"a farmer cuts a five-pair line from its top - 2",
         {"2B3B2C3C0F5F", "232425" "2A3A6F", "06160717081809190A1A" "2D3E"}, 2, 0, "031304140515", 0,
         "061607170818"},
        {"a farmer cuts a five-pair line from its top - 1 when top - 2 does not beat",
         {"2C3C0F5F", "232425" "2A3A6F", "071708180919" "0A1A0B1B" "2D3E"}, 2, 0, "273728382939", 0,
         "081809190A1A"},
        // A farmer of one play, a 4-pair line, answers three pairs with it
        // cut from its top - 1, else from its top.
        {"a farmer of one play cuts its four-pair line from its top - 1",
         {"2B3B2C0F5F", "232425" "2A3A6F", "0616071708180919"}, 2, 0, "031304140515", 0, "061607170818"},
        {"a farmer of one play cuts its four-pair line from its top when top - 1 does not beat",
         {"2B3B2C0F5F", "232425" "2A3A6F", "0616071708180919"}, 2, 0, "263627372838", 0, "071708180919"},
        // The before-farmer holding only the top bomb, against its partner's
        // line of seven pairs: its bomb decision bombs, and it goes out.
        {"a bomb over the partner's seven-pair line from the last play",
         {"23332425" "2A1B3C0D1D5F0E", "6F1E", "0F1F2F3F"}, 2, 0, "0313041405150616071708180919", 1,
         "0F1F2F3F"},
    };
    for (const Position& p : cases) {
        EXPECT_EQ(scriptPlay(p), sortedKeys(bytes(p.expected))) << p.name << " (first revision)";
        EXPECT_EQ(searchPlay(p), sortedKeys(bytes(p.expected))) << p.name << " (second revision)";
    }
}

// A position loaded by a real play choice, whose plans each case then sets.
class LoadedWorkArea : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(createAIObject(e), 1);
        const auto mine = enginetest::cards("3 5 9"), next = enginetest::cards("4 J"),
                   prev = enginetest::cards("6 7 Q");
        OutCardsRequest q{};
        q.myCards = mine.data();
        q.myCount = static_cast<uint8_t>(mine.size());
        q.nextSeatCards = next.data();
        q.nextSeatCount = static_cast<uint8_t>(next.size());
        q.prevSeatCards = prev.data();
        q.prevSeatCount = static_cast<uint8_t>(prev.size());
        q.landlordPassedSingle = 111;
        uint8_t out[20];
        uint8_t count = 0;
        ASSERT_TRUE(chooseOutCards(e, q, out, &count));
        clearPlayBuffer(e);
    }
    RuleEngineState e;
};

// The after-farmer's small lead, forced, with singles only: it keeps to its
// lowest single when the before-farmer's plan holds any combination topped at
// least the landlord's last card.
TEST_F(LoadedWorkArea, AnyLineOfTheBeforeFarmerReachesTheKey) {
    struct Case {
        HandGroup group;
        uint8_t low, high;
    };
    const Case cases[] = {
        {hr::kPairLine3, 5, 12},   {hr::kPairLine4, 6, 12},   {hr::kPairLine5, 7, 13},
        {hr::kTripleLine2, 4, 12}, {hr::kTripleLine3, 5, 13},
    };
    for (const Case& c : cases) {
        HandRecord& a = *e.afterLandlordRec[1];
        HandRecord& b = *e.beforeLandlordRec[1];
        a.clear();
        a.append(hr::kSingles, 4);
        a.append(hr::kSingles, 11);
        b.clear();
        b.append(c.group, c.low);
        b.append(c.group, c.high);
        AIObject& ai = e.ai();
        ai.landlordTopSingle = 10;
        ai.afterFarmerSafeSingles[0] = ai.beforeFarmerSafeSingles[0] = 0;
        ai.landlordSafePairs[0] = 0;
        clearPlayBuffer(e);
        EXPECT_TRUE(beforeFarmerHasAtLeastKey(e, 10)) << "lines topped " << int(c.low) << " and " << int(c.high);
        EXPECT_FALSE(beforeFarmerHasAtLeastKey(e, c.high + 1)) << "no line reaches above " << int(c.high);
        ASSERT_TRUE(afterFarmerLeadSmall(e, 1));
        EXPECT_EQ(std::vector<uint8_t>(e.playBuffer, e.playBuffer + playKeyCount(e)), std::vector<uint8_t>{4})
            << "lines topped " << int(c.low) << " and " << int(c.high);
    }
}

// The landlord's pair to lead: below J, one the before-farmer can top, here
// with any one of its pair lines whose top is at least as high.
TEST_F(LoadedWorkArea, LandlordPairToLeadAsksEveryPairLine) {
    struct Case {
        HandGroup group;
        uint8_t low, high, expected;
    };
    const Case cases[] = {
        {hr::kPairLine3, 5, 12, 9}, {hr::kPairLine4, 6, 9, 9},  {hr::kPairLine5, 7, 13, 9},
        {hr::kPairLine6, 8, 14, 9}, {hr::kPairLine3, 5, 8, 0},
    };
    for (const Case& c : cases) {
        HandRecord& l = *e.landlordRec[1];
        HandRecord& b = *e.beforeLandlordRec[1];
        l.clear();
        l.append(hr::kPairs, 9);
        b.clear();
        b.append(c.group, c.low);
        b.append(c.group, c.high);
        AIObject& ai = e.ai();
        ai.landlordLastPair = 0;
        ai.landlordOutlook[1] = 0;
        EXPECT_EQ(landlordPairToLead(e), c.expected) << "lines topped " << int(c.low) << " and " << int(c.high);
    }
}

// The after-farmer's bomb with one bomb between the farmers, a landlord of
// two or more plays without bombs, and no earlier rule answering: the last
// rule reads the outlooks before it asks the feeding leads.
TEST_F(LoadedWorkArea, AfterFarmerBombWithOneBombBetweenTheFarmers) {
    struct Case {
        const char* name;
        uint8_t landlordControl, afterControl, beforeControl, beforeByte0;
        bool bombs;
    };
    const Case cases[] = {
        {"landlord open and before-farmer short of control: no bomb", 0x00, 0x00, 0x40, 0, false},
        {"after-farmer in control: bomb", 0x40, 0x80, 0x00, 0, true},
        {"neither farmer in control and no first-byte mark: no bomb", 0x40, 0x40, 0x40, 0, false},
    };
    for (const Case& c : cases) {
        HandRecord& a = *e.afterLandlordRec[1];
        HandRecord& b = *e.beforeLandlordRec[1];
        HandRecord& l = *e.landlordRec[1];
        a.clear();
        for (uint8_t v : {3, 5, 7}) a.append(hr::kSingles, v);
        a.append(hr::kBombs, 9);
        b.clear();
        for (uint8_t v : {4, 6, 8, 10}) b.append(hr::kSingles, v);
        l.clear();
        for (uint8_t v : {11, 12}) l.append(hr::kSingles, v);
        l.append(hr::kPairs, 13);
        AIObject& ai = e.ai();
        ai.lastMoverSeat = 2;
        ai.landlordTopSingle = ai.landlordLastPair = 0;
        ai.afterFarmerOutlook[2] = 0;
        ai.landlordOutlook[1] = c.landlordControl;
        ai.afterFarmerOutlook[1] = c.afterControl;
        ai.beforeFarmerOutlook[1] = c.beforeControl;
        ai.beforeFarmerOutlook[0] = c.beforeByte0;
        clearPlayBuffer(e);
        EXPECT_EQ(afterFarmerBombNow(e), c.bombs) << c.name;
        const std::vector<uint8_t> bomb = {9, 9, 9, 9};
        if (c.bombs) EXPECT_EQ(std::vector<uint8_t>(e.playBuffer, e.playBuffer + playKeyCount(e)), bomb) << c.name;
    }
}

// The landlord's answer to a pair line from its plan alone (both farmers'
// control bytes 0, so it passes rather than reach into its inventory): a line
// of as many pairs, for three pairs also a 6-pair line's top three pairs, else
// the first longer line that beats, cut from its top - 1, else its top.
TEST_F(LoadedWorkArea, LandlordAnswersPairLinesFromItsPlan) {
    struct Case {
        const char* name;
        std::vector<std::pair<HandGroup, uint8_t>> lines;
        uint8_t pairs, key;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {"a three-pair line above the play", {{hr::kPairLine3, 9}}, 3, 5, {9, 9, 8, 8, 7, 7}},
        {"a four-pair line above the play", {{hr::kPairLine4, 10}}, 4, 6, {10, 10, 9, 9, 8, 8, 7, 7}},
        {"the top three pairs of a six-pair line", {{hr::kPairLine6, 10}}, 3, 5, {10, 10, 9, 9, 8, 8}},
        {"a six-pair line whose top does not beat", {{hr::kPairLine6, 8}}, 3, 8, {}},
        {"the first four-pair line that beats, from its top - 1", {{hr::kPairLine4, 9}, {hr::kPairLine4, 14}}, 3,
         7, {8, 8, 7, 7, 6, 6}},
        {"the first four-pair line that beats, from its top", {{hr::kPairLine4, 8}, {hr::kPairLine4, 13}}, 3, 7,
         {8, 8, 7, 7, 6, 6}},
        {"a five-pair line cut to four from its top - 1", {{hr::kPairLine5, 11}}, 4, 6,
         {10, 10, 9, 9, 8, 8, 7, 7}},
        {"a six-pair line cut to five from its top - 1", {{hr::kPairLine6, 12}}, 5, 6,
         {11, 11, 10, 10, 9, 9, 8, 8, 7, 7}},
    };
    for (const Case& c : cases) {
        HandRecord& l = *e.landlordRec[1];
        l.clear();
        l.append(hr::kSingles, 3);
        for (const auto& line : c.lines) l.append(line.first, line.second);
        AIObject& ai = e.ai();
        ai.lastPlayKey = c.key;
        ai.lastPlayInfo[0] = static_cast<uint8_t>(2 * c.pairs);
        ai.lastMoverSeat = 1;
        ai.landlordOutlook[1] = ai.afterFarmerOutlook[1] = ai.beforeFarmerOutlook[1] = 0;
        clearPlayBuffer(e);
        landlordFollowPairLine(e);
        EXPECT_EQ(std::vector<uint8_t>(e.playBuffer, e.playBuffer + playKeyCount(e)), c.expected) << c.name;
    }
}

}  // namespace
