// ScriptHandlerCall; see ScriptHandlerCall.h. Arguments are pushed as they
// come and dropped again if the call never happens.
#include "ScriptHandlerCall.h"

#include "CCLuaEngine.h"
#include "LuaHandlerSlot.h"

using namespace cocos2d;

// m_state stays null when there is no engine or no handler; the argument methods then push nothing
// and the call returns false, so callers can chain without checking.
ScriptHandlerCall::ScriptHandlerCall(LuaHandlerSlot& slot) : m_slot(&slot) {
  CCLuaEngine* engine = CCLuaEngine::existingEngine();
  m_handler = engine != nullptr ? slot.get() : 0;
  if (m_handler != 0) {
    m_state = engine->getLuaStack()->getLuaState();
    // The stack height before any argument, to which every outcome of the call returns.
    m_baseTop = lua_gettop(m_state);
  }
}

ScriptHandlerCall& ScriptHandlerCall::text(const std::string& value) {
  return bytes(value.data(), value.size());
}

ScriptHandlerCall& ScriptHandlerCall::bytes(const void* data, size_t length) {
  if (m_state == nullptr) return *this;
  lua_pushlstring(m_state, static_cast<const char*>(data), length);
  // Must match the pushes exactly: prepareCall places the function by this count and
  // executeFunction receives it as the number of arguments.
  ++m_count;
  return *this;
}

ScriptHandlerCall& ScriptHandlerCall::number(double value) {
  if (m_state == nullptr) return *this;
  lua_pushnumber(m_state, value);
  ++m_count;
  return *this;
}

ScriptHandlerCall& ScriptHandlerCall::flag(bool value) {
  if (m_state == nullptr) return *this;
  lua_pushboolean(m_state, value ? 1 : 0);
  ++m_count;
  return *this;
}

ScriptHandlerCall& ScriptHandlerCall::nil() {
  if (m_state == nullptr) return *this;
  lua_pushnil(m_state);
  ++m_count;
  return *this;
}

// Puts the handler's function below the arguments; false (stack restored) when it cannot.
bool ScriptHandlerCall::prepareCall() {
  if (m_state == nullptr) return false;
  CCLuaEngine* engine = CCLuaEngine::existingEngine();
  // The engine is looked up again because it or its state may have changed since the constructor.
  if (engine == nullptr || engine->getLuaStack()->getLuaState() != m_state ||
      !engine->getLuaStack()->pushFunctionByHandler(m_handler)) {
    lua_settop(m_state, m_baseTop);
    m_state = nullptr;
    return false;
  }
  // Lua expects the function below its arguments: with two, the stack a, b, f becomes f, a, b
  // through an insert at -3.
  lua_insert(m_state, -(m_count + 1));
  return true;
}

bool ScriptHandlerCall::call() {
  if (!prepareCall()) return false;
  lua_State* state = m_state;
  // Cleared before the script runs, so this object makes its call at most once and later pushes do
  // nothing.
  m_state = nullptr;
  CCLuaEngine::existingEngine()->getLuaStack()->executeFunction(m_count);
  // Drops whatever the call left above the starting height.
  lua_settop(state, m_baseTop);
  return true;
}

bool ScriptHandlerCall::callReleasing() {
  const bool prepared = prepareCall();
  // The function is already on the Lua stack, so it survives losing its handler id. The slot is
  // released even when the preparation failed, and is not used again once the script runs, since
  // the script may destroy it.
  m_slot->set(0);
  if (!prepared) return false;
  lua_State* state = m_state;
  m_state = nullptr;
  CCLuaEngine::existingEngine()->getLuaStack()->executeFunction(m_count);
  lua_settop(state, m_baseTop);
  return true;
}

void releaseScriptHandler(int handler) {
  // 0 stands for no handler, as in LuaHandlerSlot.
  if (handler == 0) return;
  if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
    engine->removeScriptHandler(handler);
}
