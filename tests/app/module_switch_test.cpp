// The module switch's reading of "dist.config" and of the scripts' own
// choice, and the unloading of the old module's packages on the real Lua
// engine (checked from Lua).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include <memory>

#include "CCDirector.h"
#include "CCFileUtils.h"
#include "CCLuaEngine.h"
#include "GameLog.h"
#include "ModuleConfig.h"
#include "ModuleSwitch.h"
#include "StartupServices.h"
#include "MainScript.h"
#include "ScriptModuleReset.h"
#include "TestFiles.h"
#include "ScopedEnvironment.h"

using namespace cocos2d;

namespace {

// The return value tells only whether the text is a JSON object. A refused name does not make it
// false: "../up" still returns true and leaves launch at "start". An absent or unusable plazaBind
// becomes empty, and such an appName becomes "veldragame".
TEST(ModuleSwitch, DistConfigNamesOnlyPlainFolders) {
  struct Case {
    const char* text;
    bool parses;
    const char* launch;
    const char* plazaBind;
    const char* appName;
  } cases[] = {
      {R"({"mainModule":"ddz","plazaBind":"lobby","appName":"abc"})", true, "ddz", "lobby", "abc"},
      {R"({"plazaBind":"lobby"})", true, "start", "lobby", "veldragame"},
      {R"({"mainModule":null,"appName":{"x":1}})", true, "start", "", "veldragame"},
      // Other scalar types are read as the engine's dictionaries hold them: as text.
      {R"({"mainModule":2048,"plazaBind":true,"appName":7})", true, "2048", "1", "7"},
      {R"({"mainModule":"../up","appName":"a/b","plazaBind":".."})", true, "start", "", "veldragame"},
      {R"(["mainModule","ddz"])", false, "start", "", "veldragame"},
      {"not json", false, "start", "", "veldragame"},
  };
  // Set before the first config is applied, so that anything logged on the way goes to a temporary
  // file.
  setGameLogPath(temporaryPath("veldra-module-switch-test.log"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LaunchParams params;
    // Params are built anew for each case, so a name from one config cannot carry over, and
    // "start" shows whether launch was left alone.
    params.launch = "start";
    EXPECT_EQ(applyDistConfig(c.text, params), c.parses);
    EXPECT_EQ(params.launch, c.launch);
    EXPECT_EQ(params.plazaBind, c.plazaBind);
    EXPECT_EQ(params.appName, c.appName);
  }
  // Both the folder passed in and the result end in a slash, so callers can append file names
  // directly.
  EXPECT_EQ(moduleFolder("/data/VeldraGame/", "ddz"), "/data/VeldraGame/dlpacks/ddz/");
}

// Gives each test the real Lua engine and a way to run code in it. L is borrowed from the engine's
// stack and must not be used once TearDown has removed the engine.
class ModuleSwitchLua : public ::testing::Test {
 protected:
  void SetUp() override {
    CCScriptEngineManager::sharedManager()->setScriptEngine(CCLuaEngine::defaultEngine());
    L = CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
  }
  void TearDown() override { CCScriptEngineManager::sharedManager()->removeScriptEngine(); }
  // Returns the script's last value if it is a string or a number, otherwise "", which is why
  // scripts wrap booleans and nil in tostring. A script error leaves its message on top and so
  // comes back as the result. The text is copied before lua_settop, because Lua may free it once
  // it is off the stack.
  std::string eval(const char* code) {
    luaL_dostring(L, code);
    std::string result = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_settop(L, 0);
    return result;
  }
  lua_State* L = nullptr;
};

// The two tables are kept in globals as well, so they can still be looked at after their packages
// are gone from package.loaded. The singleton of the logon client must be cleared, while that of
// game.other must survive. The names are sorted because pairs() gives no fixed order.
TEST_F(ModuleSwitchLua, UnloadsAllButTheSystemPackages) {
  eval(R"(
    pcall(require, "jit.util")
    logon = { singleton = {} }
    package.loaded["plaza.network.LogonClient"] = logon
    package.loaded["plaza.main"] = { }
    package.loaded["cjson"] = { }
    other = { singleton = {} }
    package.loaded["game.other"] = other
  )");
  unloadScriptModules();
  EXPECT_EQ(eval(R"(
    local loaded = {}
    for name in pairs(package.loaded) do loaded[#loaded + 1] = name end
    table.sort(loaded)
    return table.concat(loaded, ",") .. "|" .. tostring(logon.singleton) .. "|" .. tostring(other.singleton ~= nil)
  )"),
            "_G,bit,coroutine,debug,io,jit,jit.opt,jit.util,math,os,package,string,table|nil|true");
}

// A number counts as a name, so 12 gives "12". Nil, a table and a path such as '../x' all give "",
// the same as no choice.
TEST_F(ModuleSwitchLua, ScriptsChooseTheModuleByPlainName) {
  struct Case {
    const char* assignment;
    const char* module;
  } cases[] = {
      {"g_SwitchToModule = nil", ""}, {"g_SwitchToModule = ''", ""},    {"g_SwitchToModule = 'ddz'", "ddz"},
      {"g_SwitchToModule = 12", "12"}, {"g_SwitchToModule = '../x'", ""}, {"g_SwitchToModule = {}", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assignment);
    eval(c.assignment);
    EXPECT_EQ(scriptSwitchToModule(L), c.module);
    // The reader must pop what it pushed. eval leaves the stack empty, so any rest found here
    // comes from scriptSwitchToModule.
    EXPECT_EQ(lua_gettop(L), 0);
  }
}

// Lobby -> A -> B -> lobby on the real director, file utilities and Lua
// engine: each switch points the search at the module's folder and reads its
// dist.config; the return restores the lobby's search paths and launch
// parameters; each module's plaza/main is loaded anew (checked from Lua).
class ModuleSwitchRound : public ModuleSwitchLua {
 protected:
  // The data home is redirected before the writable path is asked for and module folders are
  // written below it. The old search paths are saved before they are replaced, so that TearDown
  // can put them back.
  void SetUp() override {
    root_ = makeTemporaryFolder("veldra-switch");
    dataHome_ = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", root_.c_str());
    ModuleSwitchLua::SetUp();
    files_ = CCFileUtils::sharedFileUtils();
    savedPaths_ = files_->getSearchPaths();
    writeModule(root_ + "/lobby/", "lobby", "");
    const std::string dlpacks = files_->getWritablePath() + "dlpacks/";
    writeModule(dlpacks + "A/", "A", R"({"mainModule":"gameA","plazaBind":"bindA"})");
    writeModule(dlpacks + "B/", "B", R"({"plazaBind":"bindB","appName":"appB"})");
    files_->setSearchPaths({root_ + "/lobby/"});
  }
  // dataHome_ is destroyed with the fixture, after this runs, so the redirected data home still
  // applies while the writable path is used to find the folders. Below dlpacks only A and B are
  // removed.
  void TearDown() override {
    files_->setSearchPaths(savedPaths_);
    ModuleSwitchLua::TearDown();
    std::system(("rm -rf '" + root_ + "' '" + files_->getWritablePath() + "dlpacks/A' '" +
                 files_->getWritablePath() + "dlpacks/B'").c_str());
  }

  // The folder must end in a slash. The script returns the module's name, which require then
  // stores in package.loaded, and running() reads it there. An empty distConfig writes no file.
  // Each stream is a temporary, so its file is closed before the next statement.
  static void writeModule(const std::string& folder, const std::string& name, const std::string& distConfig) {
    std::system(("mkdir -p '" + folder + "plaza'").c_str());
    std::ofstream(folder + "plaza/main.lua") << "return '" << name << "'";
    if (!distConfig.empty()) std::ofstream(folder + "dist.config") << distConfig;
  }

  // One switch as the main loop runs it: the routine, then the switch scene.
  MainScriptOutcome switchTo(const std::string& module) {
    // The order matters: the module name is posted first because the later calls get only the
    // director, and the start module's state is saved before entering the new module changes the
    // search paths and launch parameters. An empty name means going back to the start module.
    CCDirector* director = CCDirector::sharedDirector();
    director->m_strSwitchModule = module;
    saveStartModuleState(director);
    purgeModuleResources(director);
    LoadingScreenConfig loadingScreen;
    enterSwitchedModule(director, loadingScreen);
    return runSwitchedModuleMainScript(director);
  }

  // Gives "nil" when the module's first script is not loaded.
  std::string running() { return eval("return tostring(package.loaded['plaza/main'])"); }

  std::string root_;
  std::unique_ptr<ScopedEnvironment> dataHome_;
  CCFileUtils* files_ = nullptr;
  std::vector<std::string> savedPaths_;
};

TEST_F(ModuleSwitchRound, LobbyThenTwoModulesThenBack) {
  // params refers to the shared launch parameters, which the switches change, while lobbyParams
  // below is a copy that keeps the values to compare with after the return.
  LaunchParams& params = getLaunchParams();
  params.launch = "plazaui";
  params.appName = "veldragame";
  params.plazaBind = "";
  params.logonPort = 9100;
  const LaunchParams lobbyParams = params;
  const std::vector<std::string> lobbyPaths = files_->getSearchPaths();
  // Loads the lobby's script first, so that package.loaded already holds plaza/main. A switch that
  // failed to unload it would go on reporting "lobby".
  runMainScript();
  EXPECT_EQ(running(), "lobby");

  switchTo("A");
  EXPECT_EQ(files_->getSearchPaths().front(), moduleFolder(files_->getWritablePath(), "A"));
  EXPECT_EQ(params.launch, "gameA");
  EXPECT_EQ(params.plazaBind, "bindA");
  EXPECT_EQ(running(), "A");

  // The script's choice supplies launch here, since B's dist.config names no mainModule. It is set
  // back to nil after the switch so that it cannot affect the return to the lobby.
  eval("g_SwitchToModule = 'chosenByScript'");
  switchTo("B");
  eval("g_SwitchToModule = nil");
  EXPECT_EQ(files_->getSearchPaths().front(), moduleFolder(files_->getWritablePath(), "B"));
  EXPECT_EQ(params.launch, "chosenByScript");
  EXPECT_EQ(params.plazaBind, "bindB");
  EXPECT_EQ(params.appName, "appB");
  EXPECT_EQ(running(), "B");

  // The return must restore the whole list of search paths, not just the first one, and every
  // launch parameter compared here, including plazaBind and appName, which the modules' configs
  // had changed.
  switchTo("");
  EXPECT_EQ(files_->getSearchPaths(), lobbyPaths);
  EXPECT_EQ(params.launch, lobbyParams.launch);
  EXPECT_EQ(params.plazaBind, lobbyParams.plazaBind);
  EXPECT_EQ(params.appName, lobbyParams.appName);
  EXPECT_EQ(params.logonPort, lobbyParams.logonPort);
  EXPECT_EQ(running(), "lobby");
  EXPECT_EQ(CCDirector::sharedDirector()->m_strCurrentModule, "");
}

// The resource root stays the last place searched after a switch, and the
// start module's scripts live there: a module whose folder holds no first
// script must fail to start, reported as every script error is, and not run
// the start module's. The module's other files still fall back to the root,
// and a module that is there still starts.
TEST_F(ModuleSwitchRound, AModuleWithoutItsFirstScriptFailsToStart) {
  // This folder lies under the real resource root, not in the fixture's temporary folder, so
  // TearDown does not remove it.
  const std::string rootScripts = files_->getDefaultResourceRootPath() + "plaza/";
  const std::string hollow = moduleFolder(files_->getWritablePath(), "hollow");
  // The destructor cleans up however the test body ends. It removes the root's whole plaza folder,
  // not just the two scripts written here.
  struct RemovedAtEnd {
    std::string folders;
    ~RemovedAtEnd() { std::system(("rm -rf " + folders).c_str()); }
  } removed{"'" + rootScripts + "' '" + hollow + "'"};
  std::system(("mkdir -p '" + rootScripts + "' '" + hollow + "'").c_str());
  std::ofstream(rootScripts + "main.lua") << "return 'root'";
  std::ofstream(rootScripts + "shared.lua") << "return 'shared from the root'";
  // Replaces the script that SetUp wrote for A. The file it requires exists only under the root,
  // so A can start only if its other files are still searched for there.
  std::ofstream(moduleFolder(files_->getWritablePath(), "A") + "plaza/main.lua")
      << "return require('plaza.shared')";
  // "hollow" has a folder and a config but no first script, whereas "nothere" has no folder at
  // all; both must fail with the same message.
  std::ofstream(hollow + "dist.config") << "{}";
  eval("function __G__TRACKBACK__(message) reported = tostring(message) end");

  for (const char* module : {"nothere", "hollow"}) {
    SCOPED_TRACE(module);
    // Cleared for each module, so that the report of the first failure cannot pass for that of the
    // second.
    eval("reported = nil");
    const MainScriptOutcome outcome = switchTo(module);
    const std::string folder = moduleFolder(files_->getWritablePath(), module);
    EXPECT_FALSE(outcome.ran);
    EXPECT_EQ(outcome.error, "module 'plaza/main' not found:\n\tno file 'plaza/main.lua' in the module folder '" +
                                 folder + "'");
    EXPECT_EQ(eval("return reported"), outcome.error) << "the script engine reports it";
    // Neither the root's script nor that of the module before may be left loaded after the
    // failure.
    EXPECT_EQ(running(), "nil");
  }
  // A failed start must not block later ones: the same engine and director still start A and then
  // return to the lobby.
  EXPECT_TRUE(switchTo("A").ran);
  EXPECT_EQ(running(), "shared from the root");
  EXPECT_TRUE(switchTo("").ran);
  EXPECT_EQ(running(), "lobby");

  eval("__G__TRACKBACK__ = nil reported = nil");
}

}  // namespace
