// The registrations of every native API on the one Lua state, in the order
// start-up uses; the module switch repeats exactly this sequence.
#pragma once

struct lua_State;

// Physics package, lua-cjson as the global "cjson", the program's own API,
// the window and platform API, the search-AI functions. A null state (no
// script runtime yet) registers nothing that needs one.
void registerNativeApis(lua_State* L);
