// Requires "plaza/main" under the engine's reporting message handler, which
// hands the error on to the scripts' traceback function as every script
// error is reported and leaves the error value for the caller. The start
// script's error is not an uncaught error of the engine's: its outcome goes
// to the caller, who decides what it means for the run.
//
// The resource root stays the last place the file search looks, whatever
// the search paths are set to, and the start module's scripts live there: a
// module switched to whose folder holds no "plaza/main.lua" would run the
// start module's first script as its own (and a start module that switches
// on start would switch for ever). So a module's first script is taken only
// from its own folder; every other file, its other scripts included, is
// looked up as before.
#include "MainScript.h"

#include "CCFileUtils.h"
#include "CCLuaEngine.h"
#include "CCScriptErrorReport.h"

using namespace cocos2d;

namespace {

constexpr char kMainScriptModule[] = "plaza/main";

// Raises its argument as the error; called under the reporting handler so
// that a first script that is not there is reported as a failed require is.
int raiseArgument(lua_State* L) {
    lua_settop(L, 1);
    return lua_error(L);
}

// Runs the first script, or, when `missing` is not empty, reports it as the
// error that stopped the script.
MainScriptOutcome requireMainScript(const std::string& missing) {
    MainScriptOutcome outcome;
    CCLuaEngine* engine = CCLuaEngine::existingEngine();
    if (engine == nullptr) {
        outcome.error = "no script engine";
        return outcome;
    }
    lua_State* L = engine->getLuaStack()->getLuaState();
    const int top = lua_gettop(L);
    pushScriptErrorReporter(L);
    if (missing.empty()) {
        lua_getglobal(L, "require");
        lua_pushstring(L, kMainScriptModule);
    } else {
        lua_pushcfunction(L, raiseArgument);
        lua_pushstring(L, missing.c_str());
    }
    outcome.ran = lua_pcall(L, 1, 0, top + 1) == 0;
    if (!outcome.ran) outcome.error = scriptErrorText(L, -1);
    lua_settop(L, top);
    return outcome;
}

}  // namespace

MainScriptOutcome runMainScript() {
    return requireMainScript("");
}

MainScriptOutcome runModuleMainScript(const std::string& moduleFolder) {
    const std::string found = CCFileUtils::sharedFileUtils()->fullPathForFilename(kMainScriptFile);
    if (found.compare(0, moduleFolder.size(), moduleFolder) == 0) return requireMainScript("");
    return requireMainScript(std::string("module '") + kMainScriptModule + "' not found:\n\tno file '" +
                             kMainScriptFile + "' in the module folder '" + moduleFolder + "'");
}
