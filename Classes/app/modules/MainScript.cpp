// Requires "plaza/main" under the engine's reporting message handler, which
// hands the error on to the scripts' traceback function as every script
// error is reported and leaves the error value for the caller. The start
// script's error is not an uncaught error of the engine's: its outcome goes
// to the caller, who decides what it means for the run.
#include "MainScript.h"

#include "CCLuaEngine.h"
#include "CCScriptErrorReport.h"

using namespace cocos2d;

MainScriptOutcome runMainScript() {
    MainScriptOutcome outcome;
    CCLuaEngine* engine = CCLuaEngine::existingEngine();
    if (engine == nullptr) {
        outcome.error = "no script engine";
        return outcome;
    }
    lua_State* L = engine->getLuaStack()->getLuaState();
    const int top = lua_gettop(L);
    pushScriptErrorReporter(L);
    lua_getglobal(L, "require");
    lua_pushstring(L, "plaza/main");
    outcome.ran = lua_pcall(L, 1, 0, top + 1) == 0;
    if (!outcome.ran) outcome.error = scriptErrorText(L, -1);
    lua_settop(L, top);
    return outcome;
}
