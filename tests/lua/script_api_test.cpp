// The registered script API on the real LuaJIT state: argument tests and
// their error texts, results of the application and file functions, the
// constants and read-only variables. One table of Lua calls; each case gives
// the call and either its result (as text) or its exact error text.
#include <gtest/gtest.h>

#include <string>

#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "GameLog.h"
#include "ScriptApi.h"
#include "TestFiles.h"

using namespace cocos2d;

namespace {

class ScriptApiTest : public ::testing::Test {
 protected:
  // The log path is set before the API is registered, so that what the scripts log goes to a
  // temporary file.
  void SetUp() override {
    setGameLogPath(temporaryPath("veldra-script-api-test.log"));
    CCScriptEngineManager::sharedManager()->setScriptEngine(CCLuaEngine::defaultEngine());
    L = CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
    registerScriptApi(L);
  }
  void TearDown() override { CCScriptEngineManager::sharedManager()->removeScriptEngine(); }

  // "ok: <result>" or "error: <message>" of one call in a protected call.
  std::string run(const std::string& call) {
    // The call is pasted behind "return", so it has to be an expression; statements need a
    // function called in place. Only the first result is kept, and a function that returns nothing
    // reads "ok: nil".
    const std::string chunk = "local ok, r = pcall(function() return " + call +
                              " end) return (ok and 'ok: ' or 'error: ') .. tostring(r)";
    // The status is not needed: if the chunk does not compile, its message is on top of the stack
    // and comes back without the "ok: " or "error: " prefix, so no expected text matches it.
    luaL_dostring(L, chunk.c_str());
    // Copied into a std::string before the stack is emptied, because Lua may free the text once
    // nothing refers to it.
    std::string result = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(no result)";
    lua_settop(L, 0);
    return result;
  }

  lua_State* L = nullptr;
};

// Builds the exact error text, line break and indent included. Indexes start at 1 and count the
// object of a colon call, so the 'x' in setTag('x') is argument 2. "[no object]" stands for a
// missing argument when given, and for one too many when expected.
std::string argumentError(const char* function, int index, const char* given, const char* expected) {
  return std::string("error: error in function '") + function + "'.\n     argument #" + std::to_string(index) +
         " is '" + given + "'; '" + expected + "' expected.\n";
}

TEST_F(ScriptApiTest, ArgumentTestsAndResults) {
  // Cases share one Lua state and run in order. Most errors come from the argument tests;
  // setTag(nil, 1) passes nil as the object and gets a different text, without an argument number.
  struct Case {
    const char* call;
    std::string expected;
  } cases[] = {
      {"platform()", "ok: win32"},
      {"platform(1)", argumentError("platform", 1, "number", "[no object]")},
      {"getExeName()", "ok: VeldraGame"},
      {"getBestWritableFolder()", "ok: "},
      {"log({})", argumentError("log", 1, "table", "string")},
      {"log(12)", "ok: nil"},  // a number passes a string test
      {"setFrameSkipping(1)", argumentError("setFrameSkipping", 1, "number", "boolean")},
      {"setRedrawThisFrame(true)", "ok: nil"},
      {"setDeviceOrientation(ORIENTATION_PORTRAIT, 2)",
       argumentError("setDeviceOrientation", 2, "number", "LUA_FUNCTION")},
      {"setDeviceOrientation(ORIENTATION_PORTRAIT, function() error('never called') end)", "ok: true"},
      {"setDeviceOrientation('1', function() end)", "ok: true"},  // a numeric string passes
      {"getFileData(nil, 0)", "ok: nil"},                         // nil and a number pass string tests
      {"getFileData('missing.file', 'rb', 3)", argumentError("getFileData", 3, "number", "[no object]")},
      {"isFileExist()", argumentError("isFileExist", 1, "[no object]", "string")},
      {"isFileExist(nil)", "ok: false"},
      {"createDirectory(true)", argumentError("createDirectory", 1, "boolean", "string")},
      {"type(getTickCount())", "ok: number"},
      {"kCCShader_PositionLengthTexureColor", "ok: ShaderPositionLengthTextureColor"},
      {"kCCShader_ControlSwitch", "ok: Shader_ControlSwitch"},
      {"ccPositionTextureColor_vert == ccPositionTextureColor_vert and #ccPositionTextureColor_vert > 0", "ok: true"},
      {"type(ccExSwitchMask_frag)", "ok: string"},
      {"table.concat({kFmtJpg, kFmtPng, kFmtTiff, kFmtWebp, kFmtRawData, kFmtUnKnown}, ',')", "ok: 0,1,2,3,4,5"},
      {"FIELD_TYPE_BOOL + SHARE_PLATFORM_SHORTMESSAGE + kCCHTTPRequestStateFailed + kResolutionUnKnown", "ok: 30"},
      {"CCNode.setTag(nil, 1)", "error: invalid 'self' in function 'setTag'"},
      {"CCNode.create()", argumentError("create", 1, "[no object]", "CCNode")},
      {"CCNode:create():setTag('x')", argumentError("setTag", 2, "string", "number")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // The whole text is compared, so a change in the wording of an error fails here too.
    EXPECT_EQ(run(c.call), c.expected);
  }
}

// A refused name raises no error and also returns nil, so only the director's pending flag tells
// the two calls apart.
TEST_F(ScriptApiTest, SwitchGameTakesOnlyPlainModuleNames) {
  CCDirector* director = CCDirector::sharedDirector();
  // The director is shared by the whole process, so the flag is cleared first; otherwise an
  // earlier request could pass for one made here.
  director->m_bSwitchGamePending = false;
  EXPECT_EQ(run("switchGame('../outside')"), "ok: nil");
  EXPECT_FALSE(director->m_bSwitchGamePending);
  EXPECT_EQ(run("switchGame('ddz')"), "ok: nil");
  EXPECT_TRUE(director->m_bSwitchGamePending);
  EXPECT_EQ(director->m_strSwitchModule, "ddz");
  // Withdraws the request, so that it does not reach later tests.
  director->m_bSwitchGamePending = false;
}

TEST_F(ScriptApiTest, TickCountIsMonotonicMilliseconds) {
  // Uses >= because both readings can fall within the same millisecond.
  EXPECT_EQ(run("(function() local a = getTickCount() local b = getTickCount() return b >= a end)()"), "ok: true");
}

}  // namespace
