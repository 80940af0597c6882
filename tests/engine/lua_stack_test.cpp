// The engine's Lua layer on a real LuaJIT state: stored function ids,
// one user datum per engine object (cleared when the object dies), error
// routing to __G__TRACKBACK__ and to the uncaught-error hook, the require
// loader over the file utilities,
// and C++ exceptions stopped at the binding boundary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CCAutoreleasePool.h"
#include "CCFileUtils.h"
#include "CCActionInstant.h"
#include "CCLayer.h"
#include "CCLuaEngine.h"
#include "CCScriptErrorReport.h"
#include "TestFiles.h"
#include "CCTouch.h"
#include "CCMenuItem.h"
#include "CCNode.h"
#include "LuaEval.h"

using namespace cocos2d;

namespace {

class LuaStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The state pointer is read again for each test, because TearDown discards the engine together
    // with its Lua state. A handler id or pointer into the old state means nothing after that.
    engine_ = CCLuaEngine::defaultEngine();
    CCScriptEngineManager::sharedManager()->setScriptEngine(engine_);
    stack_ = engine_->getLuaStack();
    L = stack_->getLuaState();
  }
  void TearDown() override {
    // The engine goes before the pool is drained, so objects still pending in the pool die when
    // there is no script engine left.
    CCScriptEngineManager::sharedManager()->removeScriptEngine();
    CCPoolManager::sharedPoolManager()->pop();
  }

  // When the code fails, the error text comes back as the result. That is why tests below search
  // the returned string for messages.
  std::string eval(const std::string& code) { return evalLua(L, code); }

  CCLuaEngine* engine_ = nullptr;
  CCLuaStack* stack_ = nullptr;
  lua_State* L = nullptr;
};

TEST_F(LuaStackTest, StoredFunctionsRunByIdUntilReleased) {
  eval("function twice(x, s) seen = s return x * 2 end");
  lua_getglobal(L, "twice");
  // Stores the function found at stack index -1 and returns an id for it. The function itself
  // stays on the stack, so it has to be popped separately or the later checks for an empty stack
  // would fail.
  const int handler = toluafix_ref_function(L, -1, 0);
  lua_pop(L, 1);
  ASSERT_GT(handler, 0);
  // Counted after the function was stored, so releasing it must bring the count to exactly one
  // less.
  const int before = toluafix_function_count(L);

  stack_->pushInt(21);
  // The length is given because the text holds a zero byte. Measuring it as a C string would pass
  // only abc, and the script would see 3 characters instead of 7.
  stack_->pushString("abc\0def", 7);
  // The second argument is the number of values pushed. The call consumes them and returns the
  // script's result as an integer: 21 * 2 = 42.
  EXPECT_EQ(stack_->executeFunctionByHandler(handler, 2), 42);
  EXPECT_EQ(eval("return #seen"), "7");
  EXPECT_EQ(lua_gettop(L), 0);

  engine_->removeScriptHandler(handler);
  EXPECT_EQ(toluafix_function_count(L), before - 1);
  stack_->pushInt(1);
  // A released id gives 0 and runs nothing, but the argument pushed for it must still be taken off
  // the stack, which the next check confirms.
  EXPECT_EQ(stack_->executeFunctionByHandler(handler, 1), 0);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStackTest, ScriptErrorsGoToTheTracebackHandler) {
  EXPECT_EQ(engine_->executeString("error('boom')"), 0);  // no handler: logged only
  eval("function __G__TRACKBACK__(msg) caught = (caught or '') .. msg .. ';' end");
  EXPECT_EQ(engine_->executeString("error('boom')"), 0);
  // This fails while loading and not while running. The parser reads a name followed by another
  // name and complains that it expected '=', which is the text searched for below.
  EXPECT_EQ(engine_->executeString("this is not lua"), 0);
  EXPECT_EQ(engine_->executeGlobalFunction("noSuchFunction"), 0);
  const std::string caught = eval("return caught");
  EXPECT_NE(caught.find("boom"), std::string::npos) << caught;
  EXPECT_NE(caught.find("'='"), std::string::npos) << caught;
  // Results are turned into an int: true becomes 1, and 7.9 is cut to 7 rather than rounded.
  EXPECT_EQ(engine_->executeString("return true"), 1);
  EXPECT_EQ(engine_->executeString("return 7.9"), 7);
  EXPECT_EQ(lua_gettop(L), 0);

  // Without an uncaught-error hook the traceback function is the message
  // handler itself: the frame below it is the one that raised the error, as
  // the scripts' tracebacks always showed.
  eval("function __G__TRACKBACK__(msg) raiser = debug.getinfo(2, 'S').what end");
  // The error comes from the arithmetic itself and not from a call to error(), which would put a C
  // function at level 2. Level 1 is the traceback function, so level 2 is the chunk, whose kind is
  // main. An extra wrapper between them would change the answer.
  EXPECT_EQ(engine_->executeString("local x = nil + 1"), 0);
  EXPECT_EQ(eval("return raiser"), "main");

  // A traceback function the scripts replace takes the next error, and
  // removing it leaves errors to the log again.
  eval("function __G__TRACKBACK__(msg) replaced = msg end");
  EXPECT_EQ(engine_->executeString("error('again')"), 0);
  EXPECT_NE(eval("return tostring(replaced)").find("again"), std::string::npos);
  eval("__G__TRACKBACK__ = nil; caught = nil; replaced = nil");
  // With the global set to nil, neither variable may be written, so both print as nil. This shows
  // the function is looked up when an error occurs and no earlier one is kept.
  EXPECT_EQ(engine_->executeString("error('unseen')"), 0);
  EXPECT_EQ(eval("return tostring(caught) .. tostring(replaced)"), "nilnil");
  EXPECT_EQ(lua_gettop(L), 0);
}

// The hook is a plain function with no user data, so what it receives is kept at namespace scope
// and has to be cleared before each case.
std::vector<std::string> g_uncaughtErrors;
void keepUncaughtError(const std::string& error) { g_uncaughtErrors.push_back(error); }

// Every error that ends a call from native code reaches the hook with the
// value the script raised, whatever the scripts' traceback function returns;
// errors the scripts catch themselves do not.
TEST_F(LuaStackTest, UncaughtErrorsReachTheHookAsRaised) {
  setUncaughtScriptErrorHook(keepUncaughtError);
  // Resets the hook from a destructor because a failed ASSERT returns from the test early. Without
  // it the hook would stay installed for the tests that follow.
  struct HookReset {
    ~HookReset() { setUncaughtScriptErrorHook(nullptr); }
  } hookReset;
  // Its missing return value matters: if the result of the traceback function were passed on, the
  // hook would get nil in place of the message.
  eval("function __G__TRACKBACK__(msg) traced = msg end");  // returns nothing
  // Level 0 stops Lua from putting a source position in front of the message, so the value arrives
  // just as it was given.
  eval("function raiser(value) error(value, 0) end");
  lua_getglobal(L, "raiser");
  const int raiser = toluafix_ref_function(L, -1, 0);
  lua_pop(L, 1);
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* expected;  // null: the hook is not called
  } cases[] = {
      {"run-time error", [&] { engine_->executeString("error('boom')"); }, "[string \"error('boom')\"]:1: boom"},
      {"text that does not load", [&] { engine_->executeString("this is not lua"); }, "'='"},
      {"error caught by the script", [&] { engine_->executeString("pcall(error, 'caught')"); }, nullptr},
      {"stored function", [&] { stack_->pushString("by handler"); stack_->executeFunctionByHandler(raiser, 1); },
       "by handler"},
      {"function asked for results",
       [&] { engine_->executeFunctionWithResults(raiser, {CCScriptArg::number(7)}, 1, nullptr); }, "7"},
      {"error value that is no text", [&] { engine_->executeString("error({})"); }, "(error object is a table value)"},
  };
  // Both records are reset for each case. The text is compared by substring, since a load error
  // carries a chunk name and position around the part that matters.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_uncaughtErrors.clear();
    eval("traced = nil");
    c.call();
    EXPECT_EQ(lua_gettop(L), 0);
    if (c.expected == nullptr) {
      EXPECT_TRUE(g_uncaughtErrors.empty());
      continue;
    }
    // Exactly one report is allowed, so an error reported both where it is caught and again by the
    // caller would fail. It is an ASSERT because the next line reads the first element.
    ASSERT_EQ(g_uncaughtErrors.size(), 1u);
    EXPECT_NE(g_uncaughtErrors[0].find(c.expected), std::string::npos) << g_uncaughtErrors[0];
    EXPECT_NE(eval("return tostring(traced)"), "nil") << "the traceback function saw the error first";
  }
  engine_->removeScriptHandler(raiser);
}

// Follows one object through two pushes and its death. Pushing must add no reference: the count is
// 1 after new, and after one retain from the script it reads 2, even though the object was pushed
// twice.
TEST_F(LuaStackTest, OneUserDatumPerObjectClearedWhenItDies) {
  CCObject* object = new CCObject();
  stack_->pushCCObject(object, "CCObject");
  lua_setglobal(L, "a");
  stack_->pushCCObject(object, "CCObject");
  lua_setglobal(L, "b");
  EXPECT_EQ(eval("return tostring(rawequal(a, b))"), "true");
  EXPECT_EQ(eval("a:retain() return b:retainCount()"), "2");
  object->release();
  object->release();  // dies: the script's datum no longer reaches it
  // The datum is still held by the script but its pointer has been cleared, so the binding raises
  // a Lua error instead of calling into freed memory.
  EXPECT_NE(eval("a:retain()").find("invalid 'self' in function 'retain'"), std::string::npos);

  // The allocator may place this object at the address of the dead one. A stale entry for that
  // address would return the cleared datum, and the call below would then fail instead of
  // answering 1.
  CCObject* other = new CCObject();
  stack_->pushCCObject(other, "CCObject");
  lua_setglobal(L, "c");
  EXPECT_EQ(eval("return c:retainCount()"), "1");
  other->release();
}

// The object outlives a Lua state. Its death must clear the datum in the state that is current
// then, not only in the one where it was first pushed.
TEST_F(LuaStackTest, ObjectKnownToAnEarlierStateIsClearedInTheNewOne) {
  CCObject* object = new CCObject();
  stack_->pushCCObject(object, "CCObject");
  lua_pop(L, 1);
  // Called by hand, so the framework's own TearDown at the end removes the second engine. The
  // object was never autoreleased, so draining the pool here leaves it alive.
  TearDown();  // the first engine and its state go away
  SetUp();
  // L now refers to the new state, since SetUp assigned it again.
  stack_->pushCCObject(object, "CCObject");
  lua_setglobal(L, "kept");
  object->release();
  EXPECT_NE(eval("kept:retain()").find("invalid 'self'"), std::string::npos);
}

TEST_F(LuaStackTest, RequireReadsThroughTheFileUtilities) {
  const std::string root = makeTemporaryFolder("veldra-lua");
  std::system(("mkdir -p '" + root + "/plaza'").c_str());
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // required. The script counts its own runs in a global, which shows whether a require loaded the
  // file or used the cached result.
  std::ofstream(root + "/plaza/main.lua") << "loads = (loads or 0) + 1 return { name = 'main' }";
  std::ofstream(root + "/plaza/broken.lua") << "return {";
  CCFileUtils* files = CCFileUtils::sharedFileUtils();
  // The file utilities are shared by the whole process, so the search paths are saved here and put
  // back at the end. The checks between use EXPECT, which lets the test go on to that step after a
  // failure.
  const auto searchPaths = files->getSearchPaths();
  files->addSearchPath(root.c_str());

  EXPECT_EQ(eval("return require('plaza/main').name"), "main");
  EXPECT_EQ(eval("return require('plaza.main').name .. loads"), "main2");  // another key, loaded anew
  // Same key as the first call, so the cached module is returned and the counter stays at 2.
  EXPECT_EQ(eval("require('plaza/main') return loads"), "2");
  // Four backslashes in the C++ literal are two in the Lua source and one in the module name. The
  // loader has to accept that separator and a name that already ends in .lua.
  EXPECT_EQ(eval("return require('plaza\\\\main.lua').name"), "main");
  EXPECT_NE(eval("require('plaza/missing')").find("no file 'plaza/missing.lua'"), std::string::npos);
  EXPECT_NE(eval("require('plaza/broken')").find("plaza/broken.lua"), std::string::npos);

  files->setSearchPaths(searchPaths);
  std::system(("rm -rf '" + root + "'").c_str());
}

int throwsStdException(lua_State*) { throw std::runtime_error("native failure"); }
// Throws a const char*, which does not derive from std::exception, so a guard needs a separate
// case to keep its text.
int throwsText(lua_State*) { throw "text failure"; }
// A Lua error and not a C++ one. LuaJIT can raise errors by the same unwinding that C++ uses,
// where a catch-all would see them too, so the guard must let this one through with its message
// intact.
int raisesLuaError(lua_State* L) { return luaL_error(L, "plain lua error"); }
// Neither an exception object nor text, so only the general message without a detail can be
// expected.
int throwsNumber(lua_State*) { throw 42; }

TEST_F(LuaStackTest, NoCppExceptionLeavesABinding) {
  // The wrapped function is a template argument, so each instance is a plain C function that can
  // be registered without an upvalue.
  lua_register(L, "throwsStdException", toluafix_guarded<throwsStdException>);
  lua_register(L, "throwsText", toluafix_guarded<throwsText>);
  lua_register(L, "raisesLuaError", toluafix_guarded<raisesLuaError>);
  lua_register(L, "throwsNumber", toluafix_guarded<throwsNumber>);
  struct Case {
    const char* call;
    const char* message;
  } cases[] = {
      {"throwsStdException()", "C++ exception: native failure"},
      {"throwsText()", "C++ exception: text failure"},
      {"raisesLuaError()", "plain lua error"},
      {"throwsNumber()", "C++ exception"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // pcall turns the error into a value, so e holds the message that the script would see.
    const std::string result = eval(std::string("local ok, e = pcall(function() ") + c.call + " end) return e");
    EXPECT_NE(result.find(c.message), std::string::npos) << result;
  }
  // An ordinary binding called after the failures still works: the key is not stored, so the given
  // default, 5, comes back.
  EXPECT_EQ(eval("return CCUserDefault:sharedUserDefault():getIntegerForKey('lua_stack_test_missing', 5)"), "5");
}

// Engine events reach the script functions that nodes and menu items hold,
// with the arguments scripts expect, and leave the stack as they found it.
TEST_F(LuaStackTest, NodeAndMenuItemEventsReachTheirHandlers) {
  // The objects are kept in Lua globals so that C++ can fetch them below. They also sit in the
  // autorelease pool, which is not drained before TearDown, so the raw pointers stay valid for the
  // whole test.
  eval(R"(
    events = {}
    node = CCNode:create()
    node:registerScriptHandler(function(event) events[#events + 1] = event end)
    item = CCMenuItem:create()
    item:setTag(7)
    item:registerScriptTapHandler(function(tag, sender)
      events[#events + 1] = "tap " .. tag .. " " .. tostring(rawequal(sender, item))
    end)
    action = CCCallFunc:create(function() events[#events + 1] = "called" end)
  )");
  lua_getglobal(L, "node");
  CCNode* node = static_cast<CCNode*>(tolua_tousertype(L, -1, nullptr));
  lua_getglobal(L, "item");
  CCMenuItem* item = static_cast<CCMenuItem*>(tolua_tousertype(L, -1, nullptr));
  lua_getglobal(L, "action");
  CCCallFunc* action = static_cast<CCCallFunc*>(tolua_tousertype(L, -1, nullptr));
  // Drops the three fetched values, so the later check for an empty stack measures only what the
  // events leave behind.
  lua_settop(L, 0);
  ASSERT_TRUE(node && item && action);
  node->onEnter();
  node->onExit();
  // The handler gets the tag, 7, and the item itself. The rawequal check holds only because
  // pushing the item again gives the same user datum that the global refers to.
  item->activate();
  action->execute();
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_EQ(eval("return table.concat(events, ',')"), "enter,exit,tap 7 true,called");

  // A menu item with a tap handler tells its node handler about the mouse.
  eval(R"(
    events = {}
    item:registerScriptHandler(function(event) events[#events + 1] = event end)
  )");
  // The tap handler from the first script is still registered, which these notifications depend
  // on. Each call adds one event name, in the order called.
  item->selected();
  item->unselected();
  item->hovered();
  item->unhovered();
  item->rightSelected();
  item->rightUnselected();
  EXPECT_EQ(eval("return table.concat(events, ',')"), "selected,unselected,hover,mouseout,rbdown,rbup");
  // Only the tap handler is removed. The node handler stays, so an empty list shows that the item
  // itself held the event back.
  eval("events = {} item:unregisterScriptTapHandler()");
  item->hovered();
  EXPECT_EQ(eval("return #events"), "0") << "without a tap handler the item stays silent";
}

// Calls the layer's methods directly and not through a dispatcher, so the layer need not be
// running or enabled for input. The handler answers true for began alone, which lets the test see
// its answer come back as the method's result.
TEST_F(LuaStackTest, LayerTouchAndKeypadEventsReachTheirHandlers) {
  eval(R"(
    seen = {}
    layer = CCLayer:create()
    layer:registerScriptTouchHandler(function(event, x, y)
      seen[#seen + 1] = event .. " " .. x
      return event == "began"
    end)
    layer:registerScriptKeypadHandler(function(event) seen[#seen + 1] = event end)
  )");
  lua_getglobal(L, "layer");
  CCLayer* layer = static_cast<CCLayer*>(tolua_tousertype(L, -1, nullptr));
  lua_settop(L, 0);
  ASSERT_NE(layer, nullptr);
  CCTouch touch;
  // The handler writes only the event name and x, so each touch entry ends in 12. Key events go to
  // a separate handler that receives the name alone.
  touch.setTouchInfo(1, 12, 0);
  EXPECT_TRUE(layer->ccTouchBegan(&touch, nullptr));
  layer->ccTouchEnded(&touch, nullptr);
  layer->keyBackClicked();
  layer->keyMenuClicked();
  layer->keyBackReleased();
  layer->keyMenuReleased();
  EXPECT_FALSE(layer->ccMouseHover(&touch, nullptr)) << "the handler answered false";
  layer->ccRightTouchBegan(&touch, nullptr);
  layer->ccRightTouchMoved(&touch, nullptr);
  layer->ccRightTouchEnded(&touch, nullptr);
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_EQ(eval("return table.concat(seen, ',')"),
            "began 12,ended 12,backClicked,menuClicked,backReleased,menuReleased,hover 12,rbdown 12,rbmoved 12,rbup 12");
}

}  // namespace
