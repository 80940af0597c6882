// The program's own Lua API: constants, global functions, read-only
// variables and classes registered on the one Lua state. Start-up and every
// module switch call registerScriptApi after the physics package and
// lua-cjson and before the platform API; registering again over the same
// state replaces the same entries with the same functions.
#pragma once

struct lua_State;

// Returns 1.
int registerScriptApi(lua_State* L);
