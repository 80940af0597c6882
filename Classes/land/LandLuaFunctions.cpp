// The card rules' script functions, written in the binding convention of the
// program's script API: arguments tested with tolua++'s type tests, errors
// raised in tolua++'s "#f" format, numbers truncated toward zero.
//
// Script values are never trusted as sizes: counts and card numbers are
// converted with saturation, a set above 20 cards is answered as an invalid set
// without reading its table, and a table is only read after it was checked to
// be a table.
#include "LandLuaFunctions.h"

#include "LandLogic.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}
#include <tolua++.h>

#include "LuaArgChecks.h"

namespace {

int readCount(lua_State* L, int index) {
    return truncateToInt32(tolua_tonumber(L, index, 0));
}

// A card table with count entries (1..kMaxPlayCards): entry i by raw access,
// a non-number reads as 0, the low 16 bits of the truncated number are kept.
void readLuaCardTable(lua_State* L, int index, int count, CardWord* cards) {
    for (int i = 0; i < count; ++i) {
        lua_rawgeti(L, index, i + 1);
        const int32_t number = truncateToInt32(lua_tonumber(L, -1));
        cards[i] = static_cast<CardWord>(static_cast<uint32_t>(number) & 0xFFFF);
        lua_pop(L, 1);
    }
}

// The binding's error for a card argument that is not a table; only asked for
// when its count says the table will be read.
void requireCardTable(lua_State* L, int index, const char* errorText) {
    tolua_Error error;
    if (!tolua_istable(L, index, 0, &error)) tolua_error(L, errorText, &error);
}

constexpr const char* kCompareError = "#ferror in function 'landCompareCards'.";
constexpr const char* kTypeError = "#ferror in function 'landGetCardsType'.";
constexpr const char* kPromptsError = "#ferror in function 'landGetPrompts'.";

// landCompareCards(firstCards, firstCount, nextCards, nextCount) -> 0..3
int landCompareCards(lua_State* L) {
    tolua_Error error;
    if (!tolua_isnumber(L, 2, 0, &error) || !tolua_isnumber(L, 4, 0, &error) ||
        !tolua_isnoobj(L, 5, &error)) {
        tolua_error(L, kCompareError, &error);
        return 0;
    }
    const int firstCount = readCount(L, 2);
    const int nextCount = readCount(L, 4);
    int result = kCompareInvalid;
    if (firstCount >= 1 && nextCount >= 1) {
        requireCardTable(L, 1, kCompareError);
        requireCardTable(L, 3, kCompareError);
        if (firstCount <= kMaxPlayCards && nextCount <= kMaxPlayCards) {
            CardWord first[kMaxPlayCards];
            CardWord next[kMaxPlayCards];
            readLuaCardTable(L, 1, firstCount, first);
            readLuaCardTable(L, 3, nextCount, next);
            result = LandLogic::compareCards(first, next, firstCount, nextCount);
        }
    }
    lua_pushnumber(L, result);
    return 1;
}

// landGetCardsType(cards, count) -> CardType
int landGetCardsType(lua_State* L) {
    tolua_Error error;
    if (!tolua_isnumber(L, 2, 0, &error) || !tolua_isnoobj(L, 3, &error)) {
        tolua_error(L, kTypeError, &error);
        return 0;
    }
    const int count = readCount(L, 2);
    int type = CT_NONE;
    if (count >= 1) {
        requireCardTable(L, 1, kTypeError);
        type = CT_ERROR;
        if (count <= kMaxPlayCards) {
            CardWord cards[kMaxPlayCards];
            readLuaCardTable(L, 1, count, cards);
            CardTypeResult result;
            LandLogic::getCardType(cards, count, result);
            type = result.type;
        }
    }
    lua_pushnumber(L, type);
    return 1;
}

// landGetPrompts(turnCards, turnCount, handCards, handCount) -> { {cards...}, ... }
int landGetPrompts(lua_State* L) {
    tolua_Error error;
    if (!tolua_isnumber(L, 2, 0, &error) || !tolua_isnumber(L, 4, 0, &error) ||
        !tolua_isnoobj(L, 5, &error)) {
        tolua_error(L, kPromptsError, &error);
        return 0;
    }
    int turnCount = readCount(L, 2);
    int handCount = readCount(L, 4);
    if (turnCount < 1) turnCount = 0;
    if (handCount < 1) handCount = 0;
    if (turnCount > 0) requireCardTable(L, 1, kPromptsError);
    if (handCount > 0) requireCardTable(L, 3, kPromptsError);

    std::vector<PromptRecord> prompts;
    if (turnCount <= kMaxPlayCards && handCount <= kMaxPlayCards) {
        CardWord turn[kMaxPlayCards];
        CardWord hand[kMaxPlayCards];
        readLuaCardTable(L, 1, turnCount, turn);
        readLuaCardTable(L, 3, handCount, hand);
        LandLogic::getPrompts(hand, handCount, turn, turnCount, prompts);
    }

    lua_createtable(L, static_cast<int>(prompts.size()), 0);
    for (size_t p = 0; p < prompts.size(); ++p) {
        const PromptRecord& record = prompts[p];
        lua_createtable(L, record.count, 0);
        for (int i = 0; i < record.count; ++i) {
            lua_pushnumber(L, record.cards[i]);
            lua_rawseti(L, -2, i + 1);
        }
        lua_rawseti(L, -2, static_cast<int>(p + 1));
    }
    return 1;
}

}  // namespace

void registerCardRuleFunctions(lua_State* L) {
    lua_pushcfunction(L, landCompareCards);
    lua_setglobal(L, "landCompareCards");
    lua_pushcfunction(L, landGetCardsType);
    lua_setglobal(L, "landGetCardsType");
    lua_pushcfunction(L, landGetPrompts);
    lua_setglobal(L, "landGetPrompts");
}
