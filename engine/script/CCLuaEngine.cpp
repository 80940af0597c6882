// The Lua engine; see CCLuaEngine.h. Engine events arrive here and are
// passed to the script function that the node, layer, menu item or action
// holds, with the arguments scripts expect.
#include "CCLuaEngine.h"

#include "LuaStackHeight.h"

namespace cocos2d {

namespace {

// Runs script code for the engine through one CCLuaStack, which is made together with the default
// engine on first use. The execute methods place a LuaStackHeight guard before anything is pushed,
// then let the stack call the function and turn its result into an int. Handler id 0 means no
// handler and gives 0 before Lua is touched.
CCLuaEngine* s_defaultEngine = nullptr;

}  // namespace

CCLuaEngine* CCLuaEngine::defaultEngine() {
  if (!s_defaultEngine) {
    s_defaultEngine = new CCLuaEngine();
    s_defaultEngine->init();
  }
  return s_defaultEngine;
}

CCLuaEngine* CCLuaEngine::existingEngine() { return s_defaultEngine; }

CCLuaEngine::~CCLuaEngine() {
  // Forgetting the pointer makes existingEngine answer null and lets defaultEngine build a new
  // engine instead of returning a deleted one.
  if (s_defaultEngine == this) s_defaultEngine = nullptr;
  CC_SAFE_RELEASE(m_stack);
}

bool CCLuaEngine::init() {
  m_stack = CCLuaStack::create();
  // create returns an autoreleased stack, so this reference keeps it alive until the destructor
  // releases it.
  m_stack->retain();
  return true;
}

void CCLuaEngine::removeScriptObjectByCCObject(CCObject* pObj) { m_stack->removeScriptObjectByCCObject(pObj); }

void CCLuaEngine::removeScriptHandler(int nHandler) { m_stack->removeScriptHandler(nHandler); }

int CCLuaEngine::reallocateScriptHandler(int nHandler) { return m_stack->reallocateScriptHandler(nHandler); }

int CCLuaEngine::executeString(const char* codes) {
  LuaStackHeight height(m_stack);
  return m_stack->executeString(codes);
}

int CCLuaEngine::executeScriptFile(const char* filename) {
  LuaStackHeight height(m_stack);
  return m_stack->executeScriptFile(filename);
}

int CCLuaEngine::executeGlobalFunction(const char* functionName) {
  LuaStackHeight height(m_stack);
  return m_stack->executeGlobalFunction(functionName);
}

int CCLuaEngine::executeSchedule(int nHandler, float dt, CCNode* pNode) {
  if (!nHandler) return 0;
  LuaStackHeight height(m_stack);
  m_stack->pushFloat(dt);
  return m_stack->executeFunctionByHandler(nHandler, 1);
}

int CCLuaEngine::executeEvent(int nHandler, const char* pEventName, CCObject* pEventSource,
                              const char* pEventSourceClassName) {
  if (!nHandler) return 0;
  LuaStackHeight height(m_stack);
  m_stack->pushString(pEventName);
  int numArgs = 1;
  // Without a source the handler gets only the event name, not a nil second argument.
  if (pEventSource) {
    m_stack->pushCCObject(pEventSource, pEventSourceClassName ? pEventSourceClassName : "CCObject");
    ++numArgs;
  }
  return m_stack->executeFunctionByHandler(nHandler, numArgs);
}

bool CCLuaEngine::handleAssert(const char* msg) { return false; }

}  // namespace cocos2d
