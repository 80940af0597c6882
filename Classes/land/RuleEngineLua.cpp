// The landAI* script functions (see RuleEngineLua.h).
//
// Argument errors are raised through tolua++'s error builder so their text is
// the binding's ("error in function 'landAIPaiLi'." followed by the argument,
// the type given and the type expected). All checks run before the engine is
// touched, and no object with a destructor is alive when an error unwinds.
#include "RuleEngineLua.h"

#include "BidDecisions.h"
#include "CardExchange.h"
#include "EnginePlayClassifier.h"
#include "HandStrength.h"
#include "LuaArgChecks.h"
#include "PassTimeEvaluation.h"
#include "PlayChoice.h"
#include "RuleEngineCardNumbers.h"
#include "RuleEngineRandom.h"

#include <tolua++.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace gameai {

// Binds the rule engine to Lua as global landAI* functions that share one engine instance, built
// on first use and kept between calls, so state left by one call is there for the next. A binding
// checks its arguments, copies card tables into fixed stack arrays as engine bytes, obtains the
// engine and pushes the result; its return value tells Lua how many results were pushed. The
// deciding functions go through engineWithWorkArea, while create, clear, init and type hand over
// the instance as it is. registerRuleEngineFunctions must run before scripts can call them.
RuleEngineState& scriptRuleEngine() {
    static RuleEngineState instance(Revision::First);
    return instance;
}

namespace {

// Size of the stack arrays that readCardTable fills, so it must not be smaller than the largest
// count the checks let through or the largest fixed hand size, 20.
constexpr int kMaxCards = 20;
const char* const kCountExpected = "number of at most 20";
const char* const kSeatExpected = "seat number 0, 1 or 2";

// The landAI* functions' argument checks: the shared type checks plus the
// two value limits of the engine.
class ArgCheck : public LuaArgChecks<ArgCheck> {
public:
    using LuaArgChecks::LuaArgChecks;

    // After the type checks: a card count above 20 would not fit the engine's lists.
    ArgCheck& countFits(int index) { return within(index, INT32_MIN, kMaxCards, kCountExpected); }
    // After the type checks: a relative seat must be 0, 1 or 2.
    ArgCheck& seat(int index) { return within(index, 0, 2, kSeatExpected); }
};

// A checked count: below 1 gives 0.
int countArg(lua_State* L, int index) {
    // countFits sets no lower limit, so -3 passes the check and becomes 0 here, which makes
    // readCardTable read nothing.
    const int32_t n = truncateToInt32(lua_tonumber(L, index));
    return n < 1 ? 0 : n;
}

uint8_t byteArg(lua_State* L, int index) {
    // Keeps the low 8 bits: 258 becomes 2 and -1 becomes 255. Range limits have to be checked
    // beforehand, as seat does for seat numbers.
    return static_cast<uint8_t>(truncateToInt32(lua_tonumber(L, index)) & 0xFF);
}

// Reads entries 1..count by raw access into engine bytes; a missing or
// non-number entry is card 0.
void readCardTable(lua_State* L, int index, int count, uint8_t* out) {
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, index, i);
        const double d = lua_tonumber(L, -1);
        // Popping at once keeps the stack height constant, so the loop needs one free slot
        // whatever the count.
        lua_pop(L, 1);
        out[i - 1] = scriptNumberToEngineByte(static_cast<uint16_t>(truncateToInt32(d) & 0xFFFF));
    }
}

void pushCardTable(lua_State* L, const uint8_t* cards, int count) {
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i) {
        // Cards go back as plain byte values, not in the form scripts pass in: 0x3E is pushed as
        // 62, although it arrived as 0x0E03.
        lua_pushnumber(L, engineByteToScriptNumber(cards[i]));
        lua_rawseti(L, -2, i + 1);
    }
}

// The scripts' instance with its work area, made when missing.
RuleEngineState& engineWithWorkArea(lua_State* L) {
    RuleEngineState& e = scriptRuleEngine();
    if (!ensureWorkArea(e)) luaL_error(L, "rule engine: the work area cannot be allocated");
    return e;
}

int landAICreateAIObject(lua_State* L) {
    ArgCheck check(L, "#ferror in function 'landAICreateAIObject'.");
    if (!check.end(1).ok()) return check.raise();
    lua_pushnumber(L, createAIObject(scriptRuleEngine()));
    return 1;
}

int landAIClearAIObject(lua_State* L) {
    ArgCheck check(L, "#ferror in function 'landAIClearAIObject'.");
    if (!check.end(1).ok()) return check.raise();
    clearAIObject(scriptRuleEngine());
    return 0;
}

int landAIInitData(lua_State* L) {
    ArgCheck check(L, "#ferror in function 'landAIInitData'.");
    if (!check.end(1).ok()) return check.raise();
    resetCardMemory(scriptRuleEngine());
    return 0;
}

int landAIType(lua_State* L) {
    ArgCheck check(L, "#ferror in function 'landAIType'.");
    if (!check.end(1).ok()) return check.raise();
    classifyPlayBuffer(scriptRuleEngine());
    return 0;
}

// landAIFan, landAIJiaBang, landAIGengBang: three fixed-size hands, a boolean.
using ThreeHandDecision = bool (*)(RuleEngineState&, const uint8_t*, const uint8_t*, const uint8_t*);
int threeHandDecision(lua_State* L, const char* errorText, const int (&sizes)[3], ThreeHandDecision decide) {
    ArgCheck check(L, errorText);
    // The hand sizes are fixed, so the script passes three tables and no counts, and a short table
    // is filled up with card 0.
    if (!check.table(1).table(2).table(3).end(4).ok()) return check.raise();
    uint8_t hands[3][kMaxCards];
    for (int h = 0; h < 3; ++h) readCardTable(L, h + 1, sizes[h], hands[h]);
    RuleEngineState& e = engineWithWorkArea(L);
    lua_pushboolean(L, decide(e, hands[0], hands[1], hands[2]) ? 1 : 0);
    return 1;
}

int landAIFan(lua_State* L) {
    // Entries follow the script's argument order, here with the 20-card hand first; in
    // landAIJiaBang and landAIGengBang it is the second table.
    static constexpr int kSizes[3] = {20, 17, 17};
    return threeHandDecision(L, "#ferror in function 'landAIFan'.", kSizes, decideFan);
}

int landAIJiaBang(lua_State* L) {
    static constexpr int kSizes[3] = {17, 20, 17};
    return threeHandDecision(L, "#ferror in function 'landAIJiaBang'.", kSizes, decideJiaBang);
}

int landAIGengBang(lua_State* L) {
    static constexpr int kSizes[3] = {17, 20, 17};
    return threeHandDecision(L, "#ferror in function 'landAIGengBang'.", kSizes, decideGengBang);
}

// landAIPaiLi, landAIHands: one card table with its count, a number.
using HandMeasure = uint8_t (*)(RuleEngineState&, const uint8_t*, int);
int measureHand(lua_State* L, const char* errorText, HandMeasure measure) {
    ArgCheck check(L, errorText);
    // The count must be accepted before the cards are read, because readCardTable writes that many
    // bytes into a 20-byte array without a check of its own.
    if (!check.number(2).end(3).countFits(2).tableFor(1, 2).ok()) return check.raise();
    const int n = countArg(L, 2);
    uint8_t cards[kMaxCards];
    readCardTable(L, 1, n, cards);
    RuleEngineState& e = engineWithWorkArea(L);
    lua_pushnumber(L, measure(e, cards, n));
    return 1;
}

int landAIPaiLi(lua_State* L) { return measureHand(L, "#ferror in function 'landAIPaiLi'.", evaluatePaiLi); }
int landAIHands(lua_State* L) { return measureHand(L, "#ferror in function 'landAIHands'.", countHands); }

int landAIJiaoPai(lua_State* L) {
    ArgCheck check(L, "#ferror in function 'landAIJiaoPai'.");
    if (!check.table(1).table(2).table(3).table(4).number(5).end(6).ok()) return check.raise();
    // The four sizes add up to 17 + 3 + 17 + 17 = 54, and each must match the count given to
    // readCardTable below.
    uint8_t own[17], bottom[3], first[17], second[17];
    readCardTable(L, 1, 17, own);
    readCardTable(L, 2, 3, bottom);
    readCardTable(L, 3, 17, first);
    readCardTable(L, 4, 17, second);
    const uint8_t rule = byteArg(L, 5);
    RuleEngineState& e = engineWithWorkArea(L);
    lua_pushnumber(L, decideJiaoPai(e, own, bottom, first, second, rule));
    return 1;
}

int landAIExchangeCard(lua_State* L) {
    ArgCheck check(L, "#ferror in function 'landAIExchangeCard'.");
    check.number(2).number(4).number(6).end(7).countFits(2).countFits(4).countFits(6);
    // Tables sit at odd indices with their count right after; the order is this seat, previous
    // seat, next seat.
    if (!check.tableFor(1, 2).tableFor(3, 4).tableFor(5, 6).ok()) return check.raise();
    const int myCount = countArg(L, 2);
    const int prevCount = countArg(L, 4);
    const int nextCount = countArg(L, 6);
    uint8_t mine[kMaxCards], prev[kMaxCards], next[kMaxCards];
    readCardTable(L, 1, myCount, mine);
    readCardTable(L, 3, prevCount, prev);
    readCardTable(L, 5, nextCount, next);
    RuleEngineState& e = engineWithWorkArea(L);
    exchangeCards(e, mine, myCount, prev, prevCount, next, nextCount);
    return 0;
}

int landAISuanPassTime(lua_State* L) {
    ArgCheck check(L, "#ferror in function 'landAISuanPassTime'.");
    check.number(2).number(4).end(5).countFits(2).countFits(4);
    if (!check.tableFor(1, 2).tableFor(3, 4).ok()) return check.raise();
    const int count = countArg(L, 2);
    const int lastCount = countArg(L, 4);
    uint8_t cards[kMaxCards], last[kMaxCards];
    readCardTable(L, 1, count, cards);
    readCardTable(L, 3, lastCount, last);
    RuleEngineState& e = engineWithWorkArea(L);
    lua_pushnumber(L, evaluateSuanPassTime(e, cards, count, last, lastCount));
    return 1;
}

int landAIOutCard(lua_State* L) {
    ArgCheck check(L, "#ferror in function 'landAIOutCard'.");
    for (int index : {2, 4, 6, 8, 9, 10, 11, 12}) check.number(index);
    check.end(13).countFits(2).countFits(4).countFits(6).countFits(8).seat(9).seat(10);
    if (!check.tableFor(1, 2).tableFor(3, 4).tableFor(5, 6).tableFor(7, 8).ok()) return check.raise();
    uint8_t mine[kMaxCards], prev[kMaxCards], next[kMaxCards], last[kMaxCards];
    OutCardsRequest request{};
    request.myCount = static_cast<uint8_t>(countArg(L, 2));
    request.prevSeatCount = static_cast<uint8_t>(countArg(L, 4));
    request.nextSeatCount = static_cast<uint8_t>(countArg(L, 6));
    request.lastPlayCount = static_cast<uint8_t>(countArg(L, 8));
    readCardTable(L, 1, request.myCount, mine);
    readCardTable(L, 3, request.prevSeatCount, prev);
    readCardTable(L, 5, request.nextSeatCount, next);
    readCardTable(L, 7, request.lastPlayCount, last);
    // The request holds pointers to arrays on this stack frame, so it is valid only until this
    // function returns.
    request.myCards = mine;
    request.prevSeatCards = prev;
    request.nextSeatCards = next;
    request.lastPlayCards = last;
    request.lastMoverSeat = byteArg(L, 9);
    request.landlordSeat = byteArg(L, 10);
    // This argument and the next have no value limit and are cut to their low byte, so 256 arrives
    // as 0.
    request.landlordCautionFlag = byteArg(L, 11);
    request.landlordPassedSingle = byteArg(L, 12);
    RuleEngineState& e = engineWithWorkArea(L);
    uint8_t out[kMaxCards];
    // Starts at 0, so a count left unwritten yields an empty table; out has room for 20 cards.
    uint8_t count = 0;
    chooseOutCards(e, request, out, &count);
    pushCardTable(L, out, count);
    return 1;
}

int landAIFapai1(lua_State* L) {
    ArgCheck check(L, "#ferror in function 'landAIFapai1'.");
    if (!check.end(1).ok()) return check.raise();
    RuleEngineState& e = engineWithWorkArea(L);
    uint8_t deck[kDeckSize];
    shuffleDeckForDeal(e, deck);
    pushCardTable(L, deck, kDeckSize);
    return 1;
}

}  // namespace
}  // namespace gameai

void registerRuleEngineFunctions(lua_State* L) {
    using namespace gameai;
    static const luaL_Reg kFunctions[] = {
        {"landAIInitData", landAIInitData},
        {"landAIType", landAIType},
        {"landAIFan", landAIFan},
        {"landAIJiaBang", landAIJiaBang},
        {"landAIGengBang", landAIGengBang},
        {"landAIPaiLi", landAIPaiLi},
        {"landAIHands", landAIHands},
        {"landAIJiaoPai", landAIJiaoPai},
        {"landAIExchangeCard", landAIExchangeCard},
        {"landAISuanPassTime", landAISuanPassTime},
        {"landAICreateAIObject", landAICreateAIObject},
        {"landAIClearAIObject", landAIClearAIObject},
        {"landAIFapai1", landAIFapai1},
        {"landAIOutCard", landAIOutCard},
    };
    // lua_setglobal pops the function it names, so the stack is level after each round; a global
    // that already has the name is replaced. The range loop goes by the array's size, so the list
    // needs no closing null entry.
    for (const luaL_Reg& f : kFunctions) {
        lua_pushcfunction(L, f.func);
        lua_setglobal(L, f.name);
    }
}
