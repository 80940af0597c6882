// LuaHandlerSlot; see LuaHandlerSlot.h.
#include "LuaHandlerSlot.h"

#include "CCLuaEngine.h"

using namespace cocos2d;

lua_State* LuaHandlerSlot::currentLuaState() {
  CCScriptEngineManager* manager = CCScriptEngineManager::sharedManager();
  CCScriptEngineProtocol* engine = manager->getScriptEngine();
  // The type is checked before the downcast, which is valid only for a Lua engine.
  if (!engine || engine->getScriptType() != kScriptTypeLua) return nullptr;
  return static_cast<CCLuaEngine*>(engine)->getLuaStack()->getLuaState();
}

void LuaHandlerSlot::forgetIfStale() {
  // Handler ids are meaningful only within one state's table; the same number in a newer state
  // could name another function.
  if (m_handler && currentLuaState() != m_owner) {
    m_handler = 0;
    m_owner = nullptr;
  }
}

int LuaHandlerSlot::get() {
  forgetIfStale();
  return m_handler;
}

void LuaHandlerSlot::set(int handler) {
  // Must come before the release below, or a stale id could remove an unrelated handler from the
  // current engine.
  forgetIfStale();
  if (m_handler) {
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
      engine->removeScriptHandler(m_handler);
  }
  m_handler = handler;
  m_owner = handler ? currentLuaState() : nullptr;
}
