// The reporting message handler and the uncaught-error hook; see CCScriptErrorReport.h.
#include "CCScriptErrorReport.h"

#include "CCCommon.h"

namespace cocos2d {

namespace {

const char kTraceback[] = "__G__TRACKBACK__";

UncaughtScriptErrorHook s_uncaughtErrorHook = nullptr;

// Message handler: upvalue 1 is the traceback function (or nil). It runs
// where the error was raised, so the traceback function still sees the
// failing call's stack.
int reportAndKeepError(lua_State* L) {
  lua_pushvalue(L, lua_upvalueindex(1));
  if (lua_isfunction(L, -1)) {
    lua_pushvalue(L, 1);
    if (lua_pcall(L, 1, 0, 0) != 0) {
      CCLog("[LUA ERROR] %s", lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
      lua_pop(L, 1);
    }
  } else {
    lua_pop(L, 1);
    const std::string text = scriptErrorText(L, 1);
    CCLog("[LUA ERROR] %s", text.c_str());
  }
  lua_settop(L, 1);
  return 1;
}

}  // namespace

// Registry key of the last reporter made: every call from native code into
// the scripts pushes a reporter, so one is made anew only when the scripts
// have changed their traceback function since.
char s_cachedReporterKey;

void pushScriptErrorReporter(lua_State* L) {
  lua_getglobal(L, kTraceback);
  lua_pushlightuserdata(L, &s_cachedReporterKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_iscfunction(L, -1) && lua_getupvalue(L, -1, 1) != nullptr) {
    const bool sameTraceback = lua_rawequal(L, -1, -3) != 0;
    lua_pop(L, 1);
    if (sameTraceback) {
      lua_remove(L, -2);
      return;
    }
  }
  lua_pop(L, 1);
  lua_pushcclosure(L, reportAndKeepError, 1);
  lua_pushlightuserdata(L, &s_cachedReporterKey);
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

std::string scriptErrorText(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return std::string(text, length);
  }
  return std::string("(error object is a ") + luaL_typename(L, index) + " value)";
}

void setUncaughtScriptErrorHook(UncaughtScriptErrorHook hook) { s_uncaughtErrorHook = hook; }

bool uncaughtScriptErrorHookIsSet() { return s_uncaughtErrorHook != nullptr; }

void reportUncaughtScriptError(const std::string& error) {
  if (s_uncaughtErrorHook != nullptr) s_uncaughtErrorHook(error);
}

}  // namespace cocos2d
