// The window and platform package for the scripts: hot keys, the game
// window's size and show state, the prompt window, fonts, a pause, registry
// values, and the classes ProcessLua and IPCLua. Start-up registers it right
// after the main script API; every module switch registers it again, which
// leaves its state (handlers, prompt window, hot keys) as it was.
#pragma once

struct lua_State;

// Returns 1.
int registerPlatformScriptApi(lua_State* L);
