// The Lua script engine: the engine's script interface implemented on one
// CCLuaStack. One default instance lives for the whole process; it becomes
// the script engine of CCScriptEngineManager, which owns and deletes it.
#pragma once

#include "CCLuaStack.h"
#include "CCScriptSupport.h"

namespace cocos2d {

class CCLuaEngine : public CCScriptEngineProtocol {
 public:
  static CCLuaEngine* defaultEngine();
  // The running engine, or null when none was made (no creation).
  static CCLuaEngine* existingEngine();
  ~CCLuaEngine() override;

  CCLuaStack* getLuaStack() { return m_stack; }

  ccScriptType getScriptType() override { return kScriptTypeLua; }
  void removeScriptObjectByCCObject(CCObject* pObj) override;
  void removeScriptHandler(int nHandler) override;
  int reallocateScriptHandler(int nHandler) override;

  int executeString(const char* codes) override;
  int executeScriptFile(const char* filename) override;
  int executeGlobalFunction(const char* functionName) override;

  int executeNodeEvent(CCNode* pNode, int nAction) override;
  int executeMenuItemEvent(CCMenuItem* pMenuItem) override;
  int executeCallFuncActionEvent(CCCallFunc* pAction, CCObject* pTarget = nullptr) override;
  int executeSchedule(int nHandler, float dt, CCNode* pNode = nullptr) override;
  int executeLayerTouchesEvent(CCLayer* pLayer, int eventType, CCSet* pTouches) override;
  int executeLayerTouchEvent(CCLayer* pLayer, int eventType, CCTouch* pTouch) override;
  int executeLayerKeypadEvent(CCLayer* pLayer, int eventType) override;
  int executeEvent(int nHandler, const char* pEventName, CCObject* pEventSource = nullptr,
                   const char* pEventSourceClassName = nullptr) override;
  bool executeFunctionWithResults(int nHandler, const std::vector<CCScriptArg>& args, int maxResults,
                                  CCScriptResults* results) override;
  bool handleAssert(const char* msg) override;

 private:
  CCLuaEngine() = default;
  bool init();

  CCLuaStack* m_stack = nullptr;
};

}  // namespace cocos2d
