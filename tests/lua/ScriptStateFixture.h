// A Lua engine with the program's script API (and, when asked, the platform
// package) registered, and a way to run one expression in a protected call
// and read its result as text.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "CCLuaEngine.h"
#include "GameLog.h"
#include "ScriptApi.h"
#include "TestFiles.h"

class ScriptStateFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setGameLogPath(temporaryPath("veldra-script-state.log"));
    cocos2d::CCScriptEngineManager::sharedManager()->setScriptEngine(cocos2d::CCLuaEngine::defaultEngine());
    L = cocos2d::CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
    registerScriptApi(L);
  }
  void TearDown() override { cocos2d::CCScriptEngineManager::sharedManager()->removeScriptEngine(); }

  // Runs the chunk (statements, usually "return f(...)") in a protected call:
  // "ok: " followed by its results joined by ", " (strings quoted, so an
  // empty string, nil and no result at all read differently), or
  // "error: <message>".
  std::string run(const std::string& chunk) {
    const std::string wrapped =
        "local function pack(...) return select('#', ...), {...} end "
        "local n, r = pack(pcall(function() " + chunk + "\nend)) "
        "if not r[1] then return 'error: ' .. tostring(r[2]) end "
        "local out = {} for i = 2, n do local v = r[i] "
        "out[#out + 1] = type(v) == 'string' and string.format('%q', v) or tostring(v) end "
        "return 'ok: ' .. table.concat(out, ', ')";
    if (luaL_dostring(L, wrapped.c_str()) != 0) return std::string("chunk: ") + lua_tostring(L, -1);
    std::string result = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(no result)";
    lua_settop(L, 0);
    return result;
  }

  lua_State* L = nullptr;
};

inline std::string argumentError(const char* function, int index, const char* given, const char* expected) {
  return std::string("error: error in function '") + function + "'.\n     argument #" + std::to_string(index) +
         " is '" + given + "'; '" + expected + "' expected.\n";
}
