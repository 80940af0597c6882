// The module switch's reading of "dist.config" and of the scripts' own
// choice, and the unloading of the old module's packages on the real Lua
// engine (checked from Lua).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCLuaEngine.h"
#include "GameLog.h"
#include "ModuleConfig.h"
#include "ScriptModuleReset.h"

using namespace cocos2d;

namespace {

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
      {R"({"mainModule":null,"appName":7})", true, "start", "", "veldragame"},
      {R"({"mainModule":"../up","appName":"a/b","plazaBind":".."})", true, "start", "", "veldragame"},
      {R"(["mainModule","ddz"])", false, "start", "", "veldragame"},
      {"not json", false, "start", "", "veldragame"},
  };
  setGameLogPath("/tmp/veldra-module-switch-test.log");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LaunchParams params;
    params.launch = "start";
    EXPECT_EQ(applyDistConfig(c.text, params), c.parses);
    EXPECT_EQ(params.launch, c.launch);
    EXPECT_EQ(params.plazaBind, c.plazaBind);
    EXPECT_EQ(params.appName, c.appName);
  }
  EXPECT_EQ(moduleFolder("/data/VeldraGame/", "ddz"), "/data/VeldraGame/dlpacks/ddz/");
}

class ModuleSwitchLua : public ::testing::Test {
 protected:
  void SetUp() override {
    CCScriptEngineManager::sharedManager()->setScriptEngine(CCLuaEngine::defaultEngine());
    L = CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
  }
  void TearDown() override { CCScriptEngineManager::sharedManager()->removeScriptEngine(); }
  std::string eval(const char* code) {
    luaL_dostring(L, code);
    std::string result = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_settop(L, 0);
    return result;
  }
  lua_State* L = nullptr;
};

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
    EXPECT_EQ(lua_gettop(L), 0);
  }
}

}  // namespace
