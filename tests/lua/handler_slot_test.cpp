// LuaHandlerSlot against the real Lua engine: exactly one function reference
// held per slot, released on replacement and destruction, and forgotten
// (without a release into a foreign table) once the engine's state changed.
#include <gtest/gtest.h>

#include "CCLuaEngine.h"
#include "KeyStrokeDelivery.h"
#include "LuaHandlerSlot.h"

using namespace cocos2d;

namespace {

// Registers a new empty function and returns its handler number. The pop leaves the stack as it
// was, so the reference table is what keeps the function alive.
int storeFunction(lua_State* L) {
  luaL_dostring(L, "return function() end");
  const int handler = toluafix_ref_function(L, -1, 0);
  lua_pop(L, 1);
  return handler;
}

// Makes the Lua engine the current script engine and returns its state. Each test here ends with
// removeScriptEngine(), so the next one starts with a new state.
lua_State* startEngine() {
  CCScriptEngineManager::sharedManager()->setScriptEngine(CCLuaEngine::defaultEngine());
  return CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
}

TEST(LuaHandlerSlot, HoldsExactlyOneReference) {
  lua_State* L = startEngine();
  // The counts are compared with this start value, so references the engine holds itself do not
  // matter.
  const int before = toluafix_function_count(L);
  {
    LuaHandlerSlot slot;
    EXPECT_EQ(slot.get(), 0);
    const int first = storeFunction(L);
    slot.set(first);
    EXPECT_EQ(slot.get(), first);
    const int second = storeFunction(L);
    // Setting a new handler releases the old one, so the count below is one above the start and
    // not two.
    slot.set(second);
    EXPECT_EQ(slot.get(), second);
    EXPECT_EQ(toluafix_function_count(L), before + 1);
    slot.set(0);
    EXPECT_EQ(slot.get(), 0);
    EXPECT_EQ(toluafix_function_count(L), before);
    // Leaves a handler in the slot so that its destructor has one to release. The block ends
    // before the engine is removed, while the state still exists.
    slot.set(storeFunction(L));
  }
  EXPECT_EQ(toluafix_function_count(L), before);  // released by the destructor
  CCScriptEngineManager::sharedManager()->removeScriptEngine();
}

TEST(LuaHandlerSlot, ForgetsAHandlerOfAnotherState) {
  lua_State* first = startEngine();
  LuaHandlerSlot slot;
  slot.set(storeFunction(first));
  CCScriptEngineManager::sharedManager()->removeScriptEngine();
  EXPECT_EQ(slot.get(), 0);  // no engine: no state owns it any more

  lua_State* second = startEngine();
  const int kept = storeFunction(second);
  // Already includes kept. The new handler adds one; clearing both slots removes two, which gives
  // before - 1. The handler left from the first state must not change any of these counts.
  const int before = toluafix_function_count(second);
  LuaHandlerSlot other;
  other.set(kept);
  slot.set(storeFunction(second));
  EXPECT_EQ(toluafix_function_count(second), before + 1);
  other.set(0);
  slot.set(0);
  EXPECT_EQ(toluafix_function_count(second), before - 1);
  CCScriptEngineManager::sharedManager()->removeScriptEngine();
}

TEST(LuaHandlerSlot, KeyStrokesReachTheScriptsHandler) {
  lua_State* L = startEngine();
  dispatchKeyStroke(true, 65);  // no handler yet: nothing happens
  luaL_dostring(L, "strokes = {} return function(down, key) strokes[#strokes + 1] = tostring(down) .. key end");
  keyStrokeHandlerSlot().set(toluafix_ref_function(L, -1, 0));
  // Empties the stack, so the check after the two key strokes shows that dispatching leaves
  // nothing behind.
  lua_settop(L, 0);
  dispatchKeyStroke(true, 65);
  dispatchKeyStroke(false, 65);
  EXPECT_EQ(lua_gettop(L), 0);
  luaL_dostring(L, "return table.concat(strokes, ',')");
  EXPECT_STREQ(lua_tostring(L, -1), "true65,false65");
  lua_settop(L, 0);
  // The slot is not local to this test, so it is cleared while the state that owns the handler is
  // still there.
  keyStrokeHandlerSlot().set(0);
  CCScriptEngineManager::sharedManager()->removeScriptEngine();
}

}  // namespace
