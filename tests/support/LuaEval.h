// Runs Lua in tests and reads the answer back as text.
#pragma once

#include <string>

#include "CCLuaEngine.h"

// Runs a chunk and answers its first result as text ("" for none, the type
// name for a value that is not a string or number, "error: ..." when the
// chunk fails); the stack is left as it was.
inline std::string evalLua(lua_State* L, const std::string& code) {
    const int top = lua_gettop(L);
    std::string result;
    if (luaL_dostring(L, code.c_str()) != 0) {
        result = std::string("error: ") + lua_tostring(L, -1);
    } else if (lua_gettop(L) > top) {
        result = lua_isstring(L, top + 1) ? lua_tostring(L, top + 1) : luaL_typename(L, top + 1);
    }
    lua_settop(L, top);
    return result;
}
