// The search AI's four global script functions and the card tables they
// exchange with the scripts.
//
// getCallScoreWinRate, chooseBestOut, luaChooseBestFollow and
// luaGenerateCards each check their arguments, build the position, post one
// request and return at once without a value; the answer arrives later as a
// call of the function passed first. Every check runs before anything is
// posted, and a failed one raises the binding's argument error.
//
// A card table is a Lua array of card words: suit in the high byte (0-3),
// face value in the low byte (1-13, A = 1), the jokers 1025 and 1026.
#pragma once

#include <cstdint>

#include "CardMask.h"

struct lua_State;

// Adds the card of one word to the mask; a word that is no card is ignored.
void addLuaCardToMask(uint16_t word, CardMask& mask);
// The card word of one mask bit (rank index 0-12 of a suit, or bit 61 / 62).
uint16_t maskBitToCardWord(int bit);
// Entries 1..count of the table at the stack index, read raw; nil and values
// that are no card are skipped, duplicates collapse. count < 1: empty.
CardMask luaTableToCardMask(lua_State* L, int index, int count);
// Pushes a new table of the mask's card words in ascending bit order.
void pushCardMaskToLua(lua_State* L, CardMask mask);

// Registers the four functions as globals of the state; returns 1.
int registerLandAIAsyncFunctions(lua_State* L);

// Registers the functions on the script engine's own Lua state and makes the
// delivery run on the director's scheduler. Start-up calls it last among the
// registrations and every module switch calls it again.
void openLandAIAsync();
