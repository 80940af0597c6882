// Script functions of the card rules: landCompareCards, landGetCardsType and
// landGetPrompts as Lua globals.
//
// They need nothing but a Lua state (no engine, no object), so the program's
// script API registration calls registerCardRuleFunctions on its state, and the
// tests call it on a bare LuaJIT state.
#pragma once

struct lua_State;

// Sets the three global functions on the state; registering again replaces them.
void registerCardRuleFunctions(lua_State* L);
