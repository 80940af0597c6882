// A test fixture on a bare LuaJIT state, for script functions that register
// themselves without the engine: runs a chunk and answers its first result
// as text, so cases compare plain strings.
#pragma once

#include <gtest/gtest.h>

#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

class BareLuaTest : public testing::Test {
protected:
    // Registers the functions under test on the new state.
    virtual void registerFunctions(lua_State* state) = 0;

    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        registerFunctions(L);
        // Serialises a result so a test can compare it as text: numbers as
        // they are, tables as {a,b,...} recursively.
        run(R"(
            function show(v)
              if type(v) ~= "table" then return tostring(v) end
              local parts = {}
              for i = 1, #v do parts[i] = show(v[i]) end
              return "{" .. table.concat(parts, ",") .. "}"
            end)");
    }
    void TearDown() override { lua_close(L); }

    // Runs a chunk; answers its first result shown as text, or "error: <message>".
    std::string run(const std::string& chunk) {
        if (luaL_loadstring(L, chunk.c_str()) != 0) return "load: " + popString();
        if (lua_pcall(L, 0, 1, 0) != 0) return "error: " + popString();
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            return "nil";
        }
        lua_getglobal(L, "show");
        lua_insert(L, -2);
        lua_call(L, 1, 1);
        return popString();
    }
    std::string popString() {
        std::string s = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_pop(L, 1);
        return s;
    }

    lua_State* L = nullptr;
};
