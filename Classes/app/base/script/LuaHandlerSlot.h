// One stored Lua function through which native code calls back into the
// scripts: the handler id in the Lua engine's function table and the Lua
// state it was stored for. A slot answers its handler only while that state
// is still the script engine's current one; a stale handler is forgotten
// without being released (its state, and so its table, is gone). A slot is
// embedded by value in its owner and releases its handler when destroyed.
#pragma once

struct lua_State;

class LuaHandlerSlot {
 public:
  LuaHandlerSlot() = default;
  ~LuaHandlerSlot() { set(0); }
  LuaHandlerSlot(const LuaHandlerSlot&) = delete;
  LuaHandlerSlot& operator=(const LuaHandlerSlot&) = delete;

  // The handler id, or 0 when none is stored or it belongs to another state.
  int get();
  // Releases the handler held (when still valid) and stores `handler` (0: none).
  void set(int handler);

  // The script engine's current Lua state (null without a Lua engine).
  static lua_State* currentLuaState();

 private:
  void forgetIfStale();

  int m_handler = 0;
  lua_State* m_owner = nullptr;
};
