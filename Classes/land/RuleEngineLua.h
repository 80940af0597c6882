// The landAI* script functions of the rule engine.
//
// Each function checks its arguments the binding's way (numbers where numbers
// are due, nothing after the last argument, counts of at most 20 cards, and a
// table wherever cards will be read), converts card tables into engine bytes,
// runs one engine core on the scripts' engine instance and pushes at most one
// result. Every function makes the work area first when none exists, so the
// scripts may call them in any order.
#pragma once

#include "RuleEngineState.h"

struct lua_State;

namespace gameai {

// The engine instance the scripts drive (main thread only).
RuleEngineState& scriptRuleEngine();

}  // namespace gameai

// Registers the landAI* globals on the state (needs no other library on it).
void registerRuleEngineFunctions(lua_State* L);
