// Engine events delivered to the script functions that nodes, layers, menu
// items and actions hold: each pushes the arguments scripts expect and calls
// the handler through the Lua stack, leaving the stack as it found it.
#include "CCActionInstant.h"
#include "CCKeypadDispatcher.h"
#include "CCLayer.h"
#include "CCLuaEngine.h"
#include "CCMenuItem.h"
#include "CCSet.h"
#include "CCTouch.h"
#include "CCTouchDispatcher.h"
#include "LuaStackHeight.h"

namespace cocos2d {

namespace {

// Turns engine events into calls of stored Lua handlers. An event method looks up the handler id,
// translates the event number to the name scripts know, guards the stack height, pushes the
// arguments in order and has the stack call the function. A missing handler or an unknown event
// number ends the method with 0 before anything is pushed. executeFunctionWithResults takes its
// arguments from the caller instead and reads several results back from the stack.
const char* nodeEventName(int nAction) {
  switch (nAction) {
    case kCCNodeOnEnter: return "enter";
    case kCCNodeOnExit: return "exit";
    case kCCNodeOnEnterTransitionDidFinish: return "enterTransitionFinish";
    case kCCNodeOnExitTransitionDidStart: return "exitTransitionStart";
    case kCCNodeOnCleanup: return "cleanup";
    case kCCMenuItemEventSelected: return "selected";
    case kCCMenuItemEventUnselected: return "unselected";
    case kCCMenuItemEventHover: return "hover";
    case kCCMenuItemEventMouseOut: return "mouseout";
    case kCCMenuItemEventRightDown: return "rbdown";
    case kCCMenuItemEventRightUp: return "rbup";
    default: return nullptr;
  }
}

// A number not listed gives null, which both touch methods treat as an event to drop without
// calling the script.
const char* touchEventName(int eventType) {
  switch (eventType) {
    case CCTOUCHBEGAN: return "began";
    case CCTOUCHMOVED: return "moved";
    case CCTOUCHENDED: return "ended";
    case CCTOUCHCANCELLED: return "cancelled";
    case CCTOUCHHOVER: return "hover";
    case CCRIGHTTOUCHBEGAN: return "rbdown";
    case CCRIGHTTOUCHMOVED: return "rbmoved";
    case CCRIGHTTOUCHENDED: return "rbup";
    default: return nullptr;
  }
}

const char* keypadEventName(int eventType) {
  switch (eventType) {
    case kTypeBackClicked: return "backClicked";
    case kTypeMenuClicked: return "menuClicked";
    case kTypeBackReleased: return "backReleased";
    case kTypeMenuReleased: return "menuReleased";
    default: return nullptr;
  }
}

}  // namespace

int CCLuaEngine::executeNodeEvent(CCNode* pNode, int nAction) {
  // A null node counts as having no handler, so one test below covers both cases. Menu item events
  // such as \"selected\" also come through here, using the item's node handler and not its tap
  // handler.
  const int handler = pNode ? pNode->getScriptHandler() : 0;
  const char* name = nodeEventName(nAction);
  if (!handler || !name) return 0;
  LuaStackHeight height(m_stack);
  m_stack->pushString(name);
  return m_stack->executeFunctionByHandler(handler, 1);
}

int CCLuaEngine::executeMenuItemEvent(CCMenuItem* pMenuItem) {
  const int handler = pMenuItem ? pMenuItem->getScriptTapHandler() : 0;
  if (!handler) return 0;
  LuaStackHeight height(m_stack);
  // Push order is argument order: the handler receives the tag first and the item second.
  m_stack->pushInt(pMenuItem->getTag());
  m_stack->pushCCObject(pMenuItem, "CCMenuItem");
  return m_stack->executeFunctionByHandler(handler, 2);
}

int CCLuaEngine::executeCallFuncActionEvent(CCCallFunc* pAction, CCObject* pTarget) {
  const int handler = pAction ? pAction->getScriptHandler() : 0;
  if (!handler) return 0;
  LuaStackHeight height(m_stack);
  // The count must match what was pushed, since the stack uses it to find where the function
  // belongs. An action without a target calls its handler with no arguments.
  int numArgs = 0;
  if (pTarget) {
    m_stack->pushCCObject(pTarget, "CCNode");
    ++numArgs;
  }
  return m_stack->executeFunctionByHandler(handler, numArgs);
}

int CCLuaEngine::executeLayerTouchEvent(CCLayer* pLayer, int eventType, CCTouch* pTouch) {
  CCTouchScriptHandlerEntry* entry = pLayer ? pLayer->getScriptTouchHandlerEntry() : nullptr;
  const char* name = touchEventName(eventType);
  // Everything is checked before the guard and the first push, so a dropped event leaves the Lua
  // stack untouched.
  if (!entry || !entry->getHandler() || !name || !pTouch) return 0;
  LuaStackHeight height(m_stack);
  const CCPoint point = pTouch->getLocation();
  m_stack->pushString(name);
  m_stack->pushFloat(point.x);
  m_stack->pushFloat(point.y);
  return m_stack->executeFunctionByHandler(entry->getHandler(), 3);
}

int CCLuaEngine::executeLayerTouchesEvent(CCLayer* pLayer, int eventType, CCSet* pTouches) {
  CCTouchScriptHandlerEntry* entry = pLayer ? pLayer->getScriptTouchHandlerEntry() : nullptr;
  const char* name = touchEventName(eventType);
  if (!entry || !entry->getHandler() || !name || !pTouches) return 0;
  LuaStackHeight height(m_stack);
  lua_State* L = m_stack->getLuaState();
  m_stack->pushString(name);
  // One flat list: x1, y1, id1, x2, y2, id2, ...
  lua_newtable(L);
  // Lua arrays start at 1, and the index runs on across touches: the first fills slots 1 to 3, the
  // second 4 to 6.
  int index = 1;
  for (CCSetIterator it = pTouches->begin(); it != pTouches->end(); ++it) {
    CCTouch* touch = static_cast<CCTouch*>(*it);
    const CCPoint point = touch->getLocation();
    lua_pushnumber(L, point.x);
    // With the value on top, the table is at -2; lua_rawseti pops the value, so the table is on
    // top again for the next one.
    lua_rawseti(L, -2, index++);
    lua_pushnumber(L, point.y);
    lua_rawseti(L, -2, index++);
    lua_pushinteger(L, touch->getID());
    lua_rawseti(L, -2, index++);
  }
  return m_stack->executeFunctionByHandler(entry->getHandler(), 2);
}

int CCLuaEngine::executeLayerKeypadEvent(CCLayer* pLayer, int eventType) {
  CCScriptHandlerEntry* entry = pLayer ? pLayer->getScriptKeypadHandlerEntry() : nullptr;
  if (!entry || !entry->getHandler()) return 0;
  const char* name = keypadEventName(eventType);
  if (!name) return 0;
  LuaStackHeight height(m_stack);
  m_stack->pushString(name);
  return m_stack->executeFunctionByHandler(entry->getHandler(), 1);
}

bool CCLuaEngine::executeFunctionWithResults(int nHandler, const std::vector<CCScriptArg>& args, int maxResults,
                                             CCScriptResults* results) {
  if (!nHandler) return false;
  LuaStackHeight height(m_stack);
  lua_State* L = m_stack->getLuaState();
  for (const CCScriptArg& arg : args) {
    // The type name decides, not the pointer, so an object argument whose pointer is null still
    // goes through pushCCObject and is not sent as a number.
    if (arg.pTypeName)
      m_stack->pushCCObject(arg.pObject, arg.pTypeName);
    else
      lua_pushnumber(L, arg.dNumber);
  }
  // On success the results stay on top of the stack for the loop below, and the guard drops them
  // on return. On failure the results structure is left as the caller passed it.
  if (!m_stack->callFunctionByHandler(nHandler, static_cast<int>(args.size()), maxResults)) return false;
  if (!results) return true;
  // Counting down reads the results in the order the script returned them: with maxResults 3 the
  // indexes are -3, -2, -1. Lua fills missing results with nil, which neither branch takes.
  for (int i = maxResults; i >= 1; --i) {
    const int index = -i;
    // lua_type is strict where lua_isnumber would also accept a numeric string, so a returned
    // \"5\" is not collected.
    if (lua_type(L, index) == LUA_TNUMBER) {
      results->numbers.push_back(lua_tonumber(L, index));
    } else if (results->pObjectType && !results->pObject && lua_isuserdata(L, index)) {
      tolua_Error err;
      // Userdata of another type is skipped and the search goes on; once pObject is set, later
      // objects are ignored.
      if (tolua_isusertype(L, index, results->pObjectType, 0, &err)) {
        void* typed = tolua_tousertype(L, index, nullptr);
        // The binding's pointer is untyped here, so without a pCast to convert it pObject stays
        // null.
        results->pObject = typed && results->pCast ? results->pCast(typed) : nullptr;
      }
    }
  }
  return true;
}

}  // namespace cocos2d
