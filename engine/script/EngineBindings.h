// Registers the engine's generated class bindings on a Lua state. The
// bindings come from the .pkg units in engine/script/pkg, turned into C++ by
// tolua++ at build time; this is the one place that opens them, in order.
#pragma once

#include "tolua_fix.h"

void registerEngineBindings(lua_State* L);
