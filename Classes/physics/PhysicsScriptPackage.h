// The physics script package: registers the wrapper's classes (world,
// bodies, shapes, debug node, collision events, vectors) on a Lua state.
// Start-up and the module switch call it; it answers 1.
#pragma once

struct lua_State;

int tolua_physics_open(lua_State* L);
