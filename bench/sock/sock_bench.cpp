// Drives sock_bench.lua in the real script runtime against the game-server
// test peer (TCP) and the shared-memory test peer, and prints the figures.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "CCScheduler.h"
#include "PeerProcess.h"
#include "ScriptApi.h"
#include "SmipcPeerProcess.h"

using namespace cocos2d;

namespace {

using Clock = std::chrono::steady_clock;
// Set before main runs, so the first pump's step also covers the time spent starting the peers and
// loading the script.
Clock::time_point s_lastPass = Clock::now();

// No director main loop runs here, so scheduled work advances only when the script calls this.
// Each call passes the scheduler the real seconds since the previous one.
int pumpLua(lua_State*) {
    const auto now = Clock::now();
    const float dt = std::chrono::duration<float>(now - s_lastPass).count();
    s_lastPass = now;
    CCDirector::sharedDirector()->getScheduler()->update(dt);
    return 0;
}

int reportLua(lua_State* L) {
    // A value that is neither string nor number raises a Lua error here.
    std::printf("%s\n", luaL_checkstring(L, 1));
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main() {
    PeerProcess server({"serve", "--scenario", "echo", "--connections", "1"});
    SmipcPeerProcess peer(4194304);
    if (!server.started() || !peer.started()) {
        std::fprintf(stderr, "sock_bench: a test peer did not start\n");
        return 1;
    }
    CCScriptEngineManager::sharedManager()->setScriptEngine(CCLuaEngine::defaultEngine());
    lua_State* L = CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
    registerScriptApi(L);
    lua_register(L, "pump", pumpLua);
    lua_register(L, "report", reportLua);
    // The globals must be in place before the script is run below.
    lua_pushnumber(L, server.port());
    lua_setglobal(L, "TCP_PORT");
    lua_pushstring(L, peer.connectionString().c_str());
    lua_setglobal(L, "CONNECTION");
    const std::string script = std::string(VELDRA_SOURCE_DIR) + "/bench/sock/sock_bench.lua";
    int status = 0;
    // Nonzero for a load error as well as a runtime one, with the message on top of the stack. The
    // status is kept so the engine is still removed.
    if (luaL_dofile(L, script.c_str()) != 0) {
        std::fprintf(stderr, "sock_bench: %s\n", lua_tostring(L, -1));
        status = 1;
    }
    CCScriptEngineManager::sharedManager()->removeScriptEngine();
    return status;
}
