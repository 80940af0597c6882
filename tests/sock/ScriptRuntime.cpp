// ScriptRuntime; see ScriptRuntime.h.
#include "ScriptRuntime.h"

#include <chrono>
#include <thread>
#include <vector>

#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "CCScheduler.h"
#include "HangGuard.h"
#include "LuaClientSocket.h"
#include "NetLog.h"
#include "ScriptApi.h"
#include "TestPaths.h"

using namespace cocos2d;

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point& lastPass() {
    static Clock::time_point last = Clock::now();
    return last;
}

int pumpFramesLua(lua_State* L) {
    const auto until = Clock::now() + std::chrono::milliseconds(static_cast<int>(luaL_checknumber(L, 1)));
    while (Clock::now() < until) {
        ScriptRuntime::pumpOnce();
    }
    return 0;
}

// pumpUntil(fn): passes until fn() answers true; answers whether it did.
// Only a hang ends the wait early: two minutes, far beyond any slowness of a
// loaded machine, so the answer never depends on how fast the passes ran.
int pumpUntilLua(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const auto until = Clock::now() + std::chrono::minutes(2);
    while (true) {
        lua_pushvalue(L, 1);
        lua_call(L, 0, 1);
        const bool done = lua_toboolean(L, -1);
        lua_pop(L, 1);
        if (done) {
            lua_pushboolean(L, 1);
            return 1;
        }
        if (Clock::now() >= until) {
            lua_pushboolean(L, 0);
            return 1;
        }
        ScriptRuntime::pumpOnce();
    }
}

// guarded(what, fn): calls fn under a hang guard, which ends the process
// should fn not return within a minute; answers what fn answers.
int guardedLua(lua_State* L) {
    const std::string what = luaL_checkstring(L, 1);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_settop(L, 2);
    HangGuard guard(what);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

std::vector<std::string>& netLogLines() {
    static std::vector<std::string> lines;
    return lines;
}

void recordNetLog(const char* text) {
    netLogLines().push_back(text);
}

// takeNetLog(): the game-log lines of the network classes since the last call.
int takeNetLogLua(lua_State* L) {
    lua_newtable(L);
    int index = 0;
    for (const std::string& line : netLogLines()) {
        lua_pushstring(L, line.c_str());
        lua_rawseti(L, -2, ++index);
    }
    netLogLines().clear();
    return 1;
}

// destroyAllSockets(): what the module switch does to the scripts' sockets.
int destroyAllSocketsLua(lua_State*) {
    LuaClientSocket::destroyAll();
    return 0;
}

int liveSocketCountLua(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(LuaClientSocket::liveCount()));
    return 1;
}

}  // namespace

ScriptRuntime::ScriptRuntime() {
    CCScriptEngineManager::sharedManager()->setScriptEngine(CCLuaEngine::defaultEngine());
    m_state = CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
    registerScriptApi(m_state);
    lua_register(m_state, "pumpFrames", pumpFramesLua);
    lua_register(m_state, "pumpUntil", pumpUntilLua);
    lua_register(m_state, "guarded", guardedLua);
    lua_register(m_state, "takeNetLog", takeNetLogLua);
    lua_register(m_state, "destroyAllSockets", destroyAllSocketsLua);
    lua_register(m_state, "liveSocketCount", liveSocketCountLua);
    setGlobal("SOURCE_DIR", sourcePath(""));
    netLogLines().clear();
    m_previousSink = setNetLogSink(recordNetLog);
    lastPass() = Clock::now();
}

ScriptRuntime::~ScriptRuntime() {
    LuaClientSocket::destroyAll();
    setNetLogSink(m_previousSink);
    CCScriptEngineManager::sharedManager()->removeScriptEngine();
}

void ScriptRuntime::setGlobal(const char* name, const std::string& value) {
    lua_pushlstring(m_state, value.data(), value.size());
    lua_setglobal(m_state, name);
}

void ScriptRuntime::setGlobal(const char* name, double value) {
    lua_pushnumber(m_state, value);
    lua_setglobal(m_state, name);
}

std::string ScriptRuntime::runScript(const std::string& name) {
    const std::string path = sourcePath("tests/sock/lua/" + name);
    std::string failure;
    if (luaL_loadfile(m_state, path.c_str()) != 0 || lua_pcall(m_state, 0, 0, 0) != 0) {
        const char* message = lua_tostring(m_state, -1);
        failure = message != nullptr ? message : "error without text";
        lua_pop(m_state, 1);
    }
    lua_gc(m_state, LUA_GCCOLLECT, 0);
    return failure;
}

void ScriptRuntime::pumpOnce() {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto now = Clock::now();
    const float dt = std::chrono::duration<float>(now - lastPass()).count();
    lastPass() = now;
    CCDirector::sharedDirector()->getScheduler()->update(dt);
}
