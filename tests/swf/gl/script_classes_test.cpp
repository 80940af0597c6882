// The script classes of text art, the shader sprite and the paged view,
// driven from Lua scripts (tests/swf/lua) on the real Lua engine with the
// program's API and platform package, in a window under Xvfb. The scripts
// get four helpers: texturePixel(texture, x, y) reads r, g, b, a of a
// texture's pixel (row 0 is the first uploaded), drawnPixel(node, x, y) the
// same of the window after drawing the node alone (LuaDrawnPixel.h),
// logLines() returns the engine log since the last call, and frame(dt) runs
// the scheduler; the global stage is a running node to add views to.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <string>
#include <vector>

#include "CCAutoreleasePool.h"
#include "CCCommon.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCLuaEngine.h"
#include "CCNode.h"
#include "CCScheduler.h"
#include "CCTexture2D.h"
#include "LuaDrawnPixel.h"
#include "PlatformScriptApi.h"
#include "ScriptApi.h"
#include "TestFiles.h"
#include "tolua_fix.h"
#include "SharedWindow.h"

using namespace cocos2d;

namespace {

std::vector<std::string> g_log;

int texturePixel(lua_State* L) {
  CCTexture2D* texture = static_cast<CCTexture2D*>(tolua_tousertype(L, 1, nullptr));
  const int x = static_cast<int>(lua_tonumber(L, 2));
  const int y = static_cast<int>(lua_tonumber(L, 3));
  const int width = static_cast<int>(texture->getPixelsWide());
  const int height = static_cast<int>(texture->getPixelsHigh());
  if (x < 0 || y < 0 || x >= width || y >= height) return luaL_error(L, "pixel %d,%d outside the texture", x, y);
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
  glBindTexture(GL_TEXTURE_2D, texture->getName());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  const unsigned char* px = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  for (int c = 0; c < 4; ++c) lua_pushinteger(L, px[c]);
  return 4;
}

int logLines(lua_State* L) {
  lua_newtable(L);
  for (size_t i = 0; i < g_log.size(); ++i) {
    lua_pushstring(L, g_log[i].c_str());
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
  g_log.clear();
  return 1;
}

int frame(lua_State* L) {
  CCDirector::sharedDirector()->getScheduler()->update(static_cast<float>(lua_tonumber(L, 1)));
  return 0;
}

class ScriptClassesTest : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    ASSERT_NE(useSharedWindow(480, 320), nullptr);
  }
  void SetUp() override {
    CCSetLogSink([](const char* line) { g_log.push_back(line); });
    CCScriptEngineManager::sharedManager()->setScriptEngine(CCLuaEngine::defaultEngine());
    L = CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
    registerScriptApi(L);
    registerPlatformScriptApi(L);
    lua_register(L, "texturePixel", texturePixel);
    registerDrawnPixel(L);
    lua_register(L, "logLines", logLines);
    lua_register(L, "frame", frame);
    stage_ = CCNode::create();
    stage_->retain();
    stage_->onEnter();
    toluafix_pushccobject(L, stage_, "CCNode");
    lua_setglobal(L, "stage");
  }
  void TearDown() override {
    stage_->onExit();
    stage_->release();
    CCScriptEngineManager::sharedManager()->removeScriptEngine();
    CCPoolManager::sharedPoolManager()->pop();
    CCSetLogSink(nullptr);
    g_log.clear();
  }
  lua_State* L = nullptr;
  CCNode* stage_ = nullptr;
};

TEST_P(ScriptClassesTest, RunsToItsEnd) {
  const std::string folder = sourcePath("tests/swf/lua/");
  const std::string setPath = "package.path = '" + folder + "?.lua;' .. package.path";
  ASSERT_EQ(luaL_dostring(L, setPath.c_str()), 0);
  const std::string script = folder + GetParam();
  if (luaL_dofile(L, script.c_str()) != 0) FAIL() << lua_tostring(L, -1);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptClassesTest, ::testing::Values("word_art.lua", "shader_sprite.lua", "page_scroll_view.lua"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
