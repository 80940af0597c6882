// Hand-written additions to the generated engine bindings.
#pragma once

extern "C" {
#include "lua.h"
}

void registerEngineBindingAdditions(lua_State* L);
