// Key-stroke delivery to the scripts; see KeyStrokeDelivery.h.
#include "KeyStrokeDelivery.h"

#include "CCLuaEngine.h"
#include "LuaHandlerSlot.h"
#include "LuaStackHeight.h"

using namespace cocos2d;

LuaHandlerSlot& keyStrokeHandlerSlot() {
  static LuaHandlerSlot* slot = new LuaHandlerSlot();  // outlives the Lua engine at exit
  return *slot;
}

void dispatchKeyStroke(bool down, int keyCode) {
  const int handler = keyStrokeHandlerSlot().get();
  CCLuaEngine* engine = CCLuaEngine::existingEngine();
  if (!handler || !engine) return;
  CCLuaStack* stack = engine->getLuaStack();
  LuaStackHeight height(stack);
  stack->pushBoolean(down);
  stack->pushInt(keyCode);
  stack->executeFunctionByHandler(handler, 2);
}
