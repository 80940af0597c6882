// Calling a stored script handler with a short list of arguments. Native
// services answer the scripts through LuaHandlerSlots; this gathers the
// pushes in one place so each answer reads as the call it makes.
#pragma once

#include <string>

class LuaHandlerSlot;

class ScriptHandlerCall {
 public:
  // Nothing is called when the slot answers no handler or no Lua engine runs.
  explicit ScriptHandlerCall(LuaHandlerSlot& slot);
  ScriptHandlerCall(const ScriptHandlerCall&) = delete;
  ScriptHandlerCall& operator=(const ScriptHandlerCall&) = delete;

  ScriptHandlerCall& text(const std::string& value);
  ScriptHandlerCall& bytes(const void* data, size_t length);
  ScriptHandlerCall& number(double value);
  ScriptHandlerCall& flag(bool value);
  ScriptHandlerCall& nil();
  // Makes the call (the handler's results are dropped); false when no handler was there.
  bool call();
  // Releases the slot's handler, then makes the call: the handler may set a
  // new one, or delete the slot's owner, without anything touching it after.
  bool callReleasing();

 private:
  bool prepareCall();

  LuaHandlerSlot* m_slot = nullptr;
  int m_handler = 0;
  int m_count = 0;
  int m_baseTop = 0;
  struct lua_State* m_state = nullptr;
};

// Releases a handler id the scripts handed over that nothing will call.
void releaseScriptHandler(int handler);
