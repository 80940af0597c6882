// Requires "plaza/main" under a message handler of its own. The handler keeps
// the error value for the caller and hands it on to the scripts' traceback
// function as the engine would: that function is looked up before the call,
// so a main script that defines it first does not see its own error there.
#include "MainScript.h"

#include "CCCommon.h"
#include "CCLuaEngine.h"

using namespace cocos2d;

namespace {

const char kTraceback[] = "__G__TRACKBACK__";

// A non-string error value as Lua's own interpreter would describe it.
std::string errorText(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        return std::string(text, length);
    }
    return std::string("(error object is a ") + luaL_typename(L, index) + " value)";
}

// Message handler: upvalue 1 is the traceback function (or nil). Returns the
// error value unchanged, so the caller reads what the script raised.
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
        const std::string text = errorText(L, 1);
        CCLog("[LUA ERROR] %s", text.c_str());
    }
    lua_settop(L, 1);
    return 1;
}

}  // namespace

MainScriptOutcome runMainScript() {
    MainScriptOutcome outcome;
    CCLuaEngine* engine = CCLuaEngine::existingEngine();
    if (engine == nullptr) {
        outcome.error = "no script engine";
        return outcome;
    }
    lua_State* L = engine->getLuaStack()->getLuaState();
    const int top = lua_gettop(L);
    lua_getglobal(L, kTraceback);
    lua_pushcclosure(L, reportAndKeepError, 1);
    lua_getglobal(L, "require");
    lua_pushstring(L, "plaza/main");
    outcome.ran = lua_pcall(L, 1, 0, top + 1) == 0;
    if (!outcome.ran) outcome.error = errorText(L, -1);
    lua_settop(L, top);
    return outcome;
}
