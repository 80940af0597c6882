// The debug node from a script (tests/physics/lua), on the real Lua engine
// and the director's own main loop, in a window under Xvfb. The script gets
// frame(n), n passes of the main loop that each draw the running scene and
// then drain the autorelease pool, drawnPixel(node, x, y) (LuaDrawnPixel.h),
// and the running scene as the global scene.
#include <gtest/gtest.h>

#include <string>

#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCFrameGate.h"
#include "CCLuaEngine.h"
#include "CCScene.h"
#include "DirectorScenes.h"
#include "LuaDrawnPixel.h"
#include "PhysicsScriptPackage.h"
#include "SharedWindow.h"
#include "TestFiles.h"
#include "tolua_fix.h"

using namespace cocos2d;

namespace {

int frameLua(lua_State* L) {
    const int count = static_cast<int>(luaL_optnumber(L, 1, 1));
    for (int i = 0; i < count; ++i) {
        // Every pass draws, whether or not the scene changed.
        s_bRedrawThisFrame = true;
        CCDirector::sharedDirector()->mainLoop();
    }
    return 0;
}

class DebugNodeScriptTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NE(useSharedWindow(160, 120), nullptr); }

    void SetUp() override {
        CCScriptEngineManager::sharedManager()->setScriptEngine(CCLuaEngine::defaultEngine());
        L = CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
        tolua_physics_open(L);
        lua_register(L, "frame", frameLua);
        registerDrawnPixel(L);
        CCDirector* director = CCDirector::sharedDirector();
        CCScene* scene = CCScene::create();
        director->runWithScene(scene);
        director->mainLoop();  // the scene becomes the running one
        toluafix_pushccobject(L, scene, "CCScene");
        lua_setglobal(L, "scene");
    }

    // The next test finds the director without scenes.
    void TearDown() override {
        leaveAllScenes();
        CCPoolManager::sharedPoolManager()->pop();
        CCScriptEngineManager::sharedManager()->removeScriptEngine();
    }

    std::string runScript(const char* name) {
        const std::string path = sourcePath(std::string("tests/physics/lua/") + name);
        if (luaL_dofile(L, path.c_str()) == 0) return "";
        std::string failure = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error without text";
        lua_pop(L, 1);
        return failure;
    }

    lua_State* L = nullptr;
};

TEST_F(DebugNodeScriptTest, NodeKeepsTheWorldTheScriptDropped) { EXPECT_EQ(runScript("debug_node.lua"), ""); }

}  // namespace
