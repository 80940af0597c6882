// The Lua side of a module switch: unloading the old module's packages so
// the next `require` loads the new module's files, and reading the module
// the scripts asked for in g_SwitchToModule.
#pragma once

#include <string>

struct lua_State;

// Drops every package from package.loaded except the 13 system packages
// (the four lobby network packages lose their `singleton` first). Runs as
// script text on the engine, so its errors are reported like script errors.
void unloadScriptModules();

// The script global g_SwitchToModule as text (a number in its text form);
// empty when unset, empty, or not a plain folder name. The stack is left as
// it was.
std::string scriptSwitchToModule(lua_State* L);
