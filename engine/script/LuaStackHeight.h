// Restores the Lua stack height on leaving a scope. Engine events can arrive
// while a binding runs (a script's addChild enters the child), so the stack
// is never cleared wholesale: only what an event pushed is dropped.
#pragma once

#include "CCLuaStack.h"

namespace cocos2d {

class LuaStackHeight {
 public:
  explicit LuaStackHeight(CCLuaStack* stack) : m_state(stack->getLuaState()), m_top(lua_gettop(m_state)) {}
  ~LuaStackHeight() { lua_settop(m_state, m_top); }
  LuaStackHeight(const LuaStackHeight&) = delete;
  LuaStackHeight& operator=(const LuaStackHeight&) = delete;

 private:
  lua_State* m_state;
  int m_top;
};

}  // namespace cocos2d
