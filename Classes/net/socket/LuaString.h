// A script string seen with its real length, for arguments whose bytes may
// hold zeros or whose length the native side must not read past. The .pkg
// units name the type LuaString; the generated bindings test and read it
// with the two functions below. Like tolua++'s own string test, a number or
// nil is accepted too (nil as the empty string).
#pragma once

#include <cstddef>

#include "tolua_fix.h"

struct LuaString {
    const char* data = "";
    size_t size = 0;
};

inline int tolua_isluastring(lua_State* L, int lo, int def, tolua_Error* err) {
    return tolua_isstring(L, lo, def, err);
}

inline LuaString tolua_toluastring(lua_State* L, int lo, int def) {
    LuaString text;
    size_t size = 0;
    const char* data = lua_isnil(L, lo) || lua_isnone(L, lo) ? nullptr : lua_tolstring(L, lo, &size);
    if (data != nullptr) {
        text.data = data;
        text.size = size;
    }
    return text;
}
