// The network script classes on the real LuaJIT state with the program's
// script API registered: the request, download and unzip-only cases of
// lua/http_cases.lua, reading a response while it arrives, and the module
// switch detaching the listeners of requests still in transfer.
#include <gtest/gtest.h>

#include "CCLuaEngine.h"
#include "CCHTTPRequest.h"
#include "CCNode.h"
#include "NetFrameLoop.h"
#include "NetTestSupport.h"
#include "ScriptApi.h"

using namespace cocos2d;

namespace {

CCNode* s_scene = nullptr;

int addToScene(lua_State* L) {
    auto* node = static_cast<CCNode*>(tolua_tousertype(L, 1, nullptr));
    if (node && s_scene) s_scene->addChild(node);
    return 0;
}

class HttpLuaTest : public ::testing::Test {
 protected:
    void SetUp() override {
        CCScriptEngineManager::sharedManager()->setScriptEngine(CCLuaEngine::defaultEngine());
        L = CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
        registerScriptApi(L);
        lua_register(L, "addToScene", addToScene);
        s_scene = CCNode::create();
        s_scene->retain();
        s_scene->onEnter();
    }
    void TearDown() override {
        // Let every worker end before the engine goes.
        EXPECT_TRUE(tickUntil([this] { return m_peer.idle(); }));
        tickUntil([] { return false; }, 100);  // the requests' last polls after their workers closed
        s_scene->onExit();
        s_scene->release();
        s_scene = nullptr;
        tickOnce();
        CCScriptEngineManager::sharedManager()->removeScriptEngine();
    }

    void setGlobal(const char* name, const std::string& value) {
        lua_pushlstring(L, value.data(), value.size());
        lua_setglobal(L, name);
    }
    double globalNumber(const char* name) {
        lua_getglobal(L, name);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }
    void run(const std::string& code) { ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1); }

    lua_State* L = nullptr;
    HttpPeer m_peer;
    ScratchFolder m_scratch;
};

TEST_F(HttpLuaTest, ScriptCases) {
    ASSERT_TRUE(m_peer.started());
    setGlobal("base", m_peer.url(""));
    setGlobal("scratch", m_scratch.path());
    ASSERT_EQ(luaL_dofile(L, sourcePath("tests/net/lua/http_cases.lua").c_str()), 0) << lua_tostring(L, -1);
    run("start()");
    EXPECT_TRUE(tickUntil([&] { return globalNumber("pending") == 0; }));
    tickUntil([] { return false; }, 300);  // late calls would show as failures
    run("failureText = table.concat(failures, '\\n')");
    lua_getglobal(L, "failureText");
    EXPECT_STREQ(lua_tostring(L, -1), "");
    lua_pop(L, 1);
}

// A script reading the body, its text and the headers many times a frame
// while 24 MB arrive: the buffer grows (and moves) under the reads, which
// must see the part received so far; the request ends with the whole body.
// The peer holds the body after its first 64 KiB until the script has read
// a part of it, so reads of a part happen however fast the transfer runs.
TEST_F(HttpLuaTest, ReadingTheResponseWhileItArrivesIsSafe) {
    ASSERT_TRUE(m_peer.started());
    setGlobal("base", m_peer.url(""));
    ASSERT_EQ(luaL_dofile(L, sourcePath("tests/net/lua/http_cases.lua").c_str()), 0) << lua_tostring(L, -1);
    run("readWhileRunning(24 * 1024 * 1024, 8, '&gate=read&at=65536')");
    ASSERT_TRUE(tickUntil([&] { return globalNumber("partialReads") > 0; }));
    EXPECT_EQ(httpGetText(m_peer.url("/open?gate=read")), "open");
    EXPECT_TRUE(tickUntil([&] { return globalNumber("pending") == 0; }));
    run("failureText = table.concat(failures, '\\n')");
    lua_getglobal(L, "failureText");
    EXPECT_STREQ(lua_tostring(L, -1), "");
    lua_pop(L, 1);
}

// A script's unzip-only download of an archive that names one file in two
// spellings gets the last entry's content.
TEST_F(HttpLuaTest, UnzipOnlyLeavesTheLastSpellingOfAFile) {
    ScratchFolder zips;
    ASSERT_EQ(runProgram({"python3", sourcePath("tests/net/peer/make_zips.py"), zips.path(), "1"}), 0);
    ASSERT_EQ(luaL_dofile(L, sourcePath("tests/net/lua/http_cases.lua").c_str()), 0) << lua_tostring(L, -1);
    setGlobal("archive", zips / "spelling_dot.zip");
    setGlobal("target", m_scratch.path());
    run("unzipSpellings(archive, target)");
    EXPECT_TRUE(tickUntil([&] { return globalNumber("pending") == 0; }));
    run("failureText = table.concat(failures, '\\n')");
    lua_getglobal(L, "failureText");
    EXPECT_STREQ(lua_tostring(L, -1), "");
    lua_pop(L, 1);
}

TEST_F(HttpLuaTest, ModuleSwitchDetachesListenersOfRunningRequests) {
    ASSERT_TRUE(m_peer.started());
    // The peer holds the transfer after its first byte until the gate
    // opens, so the cancel always finds it running.
    setGlobal("url", m_peer.url("/gated?size=20&ms=20&gate=switch"));
    const int before = toluafix_function_count(L);
    run("called = 0\n"
        "held = CCHTTPRequest:createWithUrlLua(function() called = called + 1 end, url)\n"
        "held:retain()\n"
        "held:start()");
    EXPECT_EQ(toluafix_function_count(L), before + 1);
    CCHTTPRequest::detachAllLuaListeners();
    EXPECT_EQ(toluafix_function_count(L), before);  // the handler is released at once
    run("held:cancel()");
    EXPECT_EQ(httpGetText(m_peer.url("/open?gate=switch")), "open");
    // The worker stops: the cancelled request ends Failed with error 42.
    EXPECT_TRUE(tickUntil([this] {
        run("ended = held:getState() == kCCHTTPRequestStateFailed and 1 or 0");
        return globalNumber("ended") == 1;
    }));
    tickUntil([] { return false; }, 100);
    EXPECT_EQ(globalNumber("called"), 0);
    run("assert(held:getState() == kCCHTTPRequestStateFailed, held:getState()) "
        "assert(held:getErrorCode() == 42, held:getErrorCode()) held:release() held = nil");
}

}  // namespace
