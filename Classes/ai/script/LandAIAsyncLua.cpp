// The four script functions and the card-table conversions.
//
// Argument errors go through tolua++'s error builder, so their text is the
// binding's ("error in function 'chooseBestOut'." with the argument, the type
// given and the type expected). Beyond the types, only what would make the
// search index or fill outside its tables is refused the same way before
// anything is queued: seats and bid counts outside 0..2, a hand of more than
// 20 cards, a bottom of more than 3. A position that does not match a real
// game (a card in two hands, no cards for the seat to move) is simulated as
// it is. Numbers are truncated toward zero with saturation; a negative
// budget counts as 0.
#include "LandAIAsyncLua.h"

#include <cmath>

#include "LandAIAsync.h"
#include "LuaArgChecks.h"
#include "tolua_fix.h"

namespace {

constexpr int kMaxHandCards = 20;
constexpr int kMaxBottomCards = 3;

int32_t countArg(lua_State* L, int index) {
    const int32_t n = intArg(L, index);
    return n < 0 ? 0 : n;
}

// Saturates at the float range instead of overflowing to infinity.
float floatArg(lua_State* L, int index) {
    const double d = lua_tonumber(L, index);
    if (std::isnan(d)) return 0.0f;
    if (d > 3.4028234663852886e38) return 3.4028234663852886e38f;
    if (d < -3.4028234663852886e38) return -3.4028234663852886e38f;
    return static_cast<float>(d);
}

// The search functions' argument checks: the shared checks plus a handler
// function, a card table with its count, and the limits of a playable position.
class ArgCheck : public LuaArgChecks<ArgCheck> {
public:
    using LuaArgChecks::LuaArgChecks;

    ArgCheck& function(int index) {
        if (ok_ && !toluafix_isfunction(L_, index, "LUA_FUNCTION", 0, &err_)) ok_ = false;
        return *this;
    }
    // A card table and its count: the table is required only where the count
    // says entries will be read.
    ArgCheck& cards(int index) { return tableFor(index, index + 1).number(index + 1); }
    ArgCheck& seat(int index) { return within(index, 0, 2, "seat 0 to 2"); }
    ArgCheck& handCount(int index) { return within(index, INT32_MIN, kMaxHandCards, "number of at most 20"); }
    ArgCheck& bottomCount(int index) { return within(index, INT32_MIN, kMaxBottomCards, "number of at most 3"); }
};

// The three hands of a move or bid request, read from (table, count) pairs
// starting at `first`.
void readHands(lua_State* L, int first, AIGameState& state) {
    for (int seat = 0; seat < 3; ++seat) {
        const int index = first + seat * 2;
        state.hands[seat] = luaTableToCardMask(L, index, intArg(L, index + 1));
    }
}

// Takes the callback and posts; the call returns no values.
int post(lua_State* L, const AIGameState& state, int32_t level, int32_t type, bool known, int32_t count,
         float minRate = 0.0f, float maxRate = 1.0f) {
    if (!landAIAsyncReady()) return 0;  // logged; nothing is queued
    const int handler = toluafix_ref_function(L, 1, 0);
    postAIRequest(state, level, handler, type, known, count, minRate, maxRate);
    return 0;
}

// The fields every move request sets besides its status.
void setMoveFields(lua_State* L, AIGameState& state, int landlordIndex, int markIndex) {
    state.landlord = intArg(L, landlordIndex);
    state.lastMover = -1;
    state.lastType = 0;
    state.lastKey = 0;
    state.lastSecond = 0;
    state.landlordSingleMark = intArg(L, markIndex);
    state.prevStatus = StatusNone;
}

int getCallScoreWinRate(lua_State* L) {
    ArgCheck check(L, "#ferror in function 'getCallScoreWinRate'.");
    check.function(1).number(2).number(3).number(4).cards(5).cards(7).cards(9).cards(11).flag(13).number(14)
        .number(15).end(16);
    check.within(3, 0, 2, "bid count 0 to 2").seat(4).handCount(6).handCount(8).handCount(10).bottomCount(12);
    if (!check.ok()) return check.raise();
    AIGameState state;
    readHands(L, 5, state);
    state.bottom = luaTableToCardMask(L, 11, intArg(L, 12));

    state.bidCount = intArg(L, 3);
    state.firstCaller = intArg(L, 4);
    state.curScore = intArg(L, 14);
    state.landlord = -1;
    state.lastMover = -1;
    state.lastType = 0;
    state.lastKey = 0;
    state.lastSecond = 0;
    state.status = callingStatus(state.firstCaller);
    state.prevStatus = StatusNone;
    return post(L, state, intArg(L, 2), AIRequestCallWinRate, lua_toboolean(L, 13) != 0, countArg(L, 15));
}

int chooseBestOut(lua_State* L) {
    ArgCheck check(L, "#ferror in function 'chooseBestOut'.");
    check.function(1).number(2).number(3).number(4).cards(5).cards(7).cards(9).flag(11).number(12).number(13)
        .end(14);
    check.seat(3).seat(4).handCount(6).handCount(8).handCount(10);
    if (!check.ok()) return check.raise();
    AIGameState state;
    readHands(L, 5, state);
    const int seat = intArg(L, 3);

    setMoveFields(L, state, 4, 13);
    state.status = outingStatus(seat);
    return post(L, state, intArg(L, 2), AIRequestLead, lua_toboolean(L, 11) != 0, countArg(L, 12));
}

int luaChooseBestFollow(lua_State* L) {
    ArgCheck check(L, "#ferror in function 'luaChooseBestFollow'.");
    check.function(1).number(2).number(3).number(4).cards(5).cards(7).cards(9).cards(11).number(13).flag(14)
        .number(15).number(16).end(17);
    check.seat(3).seat(4).handCount(6).handCount(8).handCount(10).handCount(12).seat(13);
    if (!check.ok()) return check.raise();
    AIGameState state;
    readHands(L, 5, state);
    const int seat = intArg(L, 3);

    setMoveFields(L, state, 4, 16);
    state.lastMover = intArg(L, 13);
    state.lastMask = luaTableToCardMask(L, 11, intArg(L, 12));
    state.lastType = classifyCardMask(state.lastMask, state.lastKey, state.lastSecond);
    state.status = followingStatus(seat);
    const int previous = (seat + 2) % 3;
    state.prevStatus = previous == state.lastMover ? outingStatus(previous) : followingStatus(previous);
    return post(L, state, intArg(L, 2), AIRequestFollow, lua_toboolean(L, 14) != 0, countArg(L, 15));
}

int luaGenerateCards(lua_State* L) {
    ArgCheck check(L, "#ferror in function 'luaGenerateCards'.");
    check.function(1).number(2).number(3).flag(4).number(5).number(6).end(7);
    if (!check.ok()) return check.raise();
    return post(L, AIGameState(), intArg(L, 2), AIRequestDeal, lua_toboolean(L, 4) != 0, countArg(L, 3),
                floatArg(L, 5), floatArg(L, 6));
}

}  // namespace

void addLuaCardToMask(uint16_t word, CardMask& mask) {
    if (word == 1025) {
        mask |= CardMask(1) << kSmallJokerBit;
    } else if (word == 1026) {
        mask |= CardMask(1) << kBigJokerBit;
    } else {
        const int suit = word >> 8;
        const int value = word & 0xFF;
        if (suit < 4 && value >= 1 && value <= 13) mask |= cardBit(suit, value >= 3 ? value - 3 : value + 10);
    }
}

uint16_t maskBitToCardWord(int bit) {
    if (bit == kSmallJokerBit) return 1025;
    if (bit == kBigJokerBit) return 1026;
    const int rank = bit & 15;
    const int value = rank <= 10 ? rank + 3 : rank - 10;
    return static_cast<uint16_t>((bit >> 4) * 256 + value);
}

CardMask luaTableToCardMask(lua_State* L, int index, int count) {
    CardMask mask = 0;
    if (count < 1) return mask;
    const int table = index > 0 ? index : lua_gettop(L) + index + 1;
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, table, i);
        const int32_t value = truncateToInt32(lua_tonumber(L, -1));
        lua_pop(L, 1);
        addLuaCardToMask(static_cast<uint16_t>(value & 0xFFFF), mask);
    }
    return mask;
}

void pushCardMaskToLua(lua_State* L, CardMask mask) {
    const auto written = [](int bit) { return (bit & 15) <= 12 || bit == kSmallJokerBit || bit == kBigJokerBit; };
    int count = 0;
    for (int bit = 0; bit < 64; ++bit) {
        if (((mask >> bit) & 1) && written(bit)) ++count;
    }
    lua_createtable(L, count, 0);
    int key = 0;
    for (int bit = 0; bit < 64; ++bit) {
        if (!((mask >> bit) & 1) || !written(bit)) continue;
        lua_pushnumber(L, maskBitToCardWord(bit));
        lua_rawseti(L, -2, ++key);
    }
}

int registerLandAIAsyncFunctions(lua_State* L) {
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_function(L, "getCallScoreWinRate", toluafix_guarded<getCallScoreWinRate>);
    tolua_function(L, "chooseBestOut", toluafix_guarded<chooseBestOut>);
    tolua_function(L, "luaChooseBestFollow", toluafix_guarded<luaChooseBestFollow>);
    tolua_function(L, "luaGenerateCards", toluafix_guarded<luaGenerateCards>);
    tolua_endmodule(L);
    return 1;
}
