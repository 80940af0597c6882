// The engine's side of the script binding: the interface a script engine
// implements (the Lua engine does), the manager that holds the one engine,
// and the small handler records that nodes, layers and the scheduler keep
// for script callbacks. Engine classes call scripts only through this file.
#pragma once

#include <vector>

#include "CCObject.h"

namespace cocos2d {

class CCTimer;
class CCLayer;
class CCMenuItem;
class CCNotificationCenter;
class CCCallFunc;
class CCSet;
class CCTouch;

enum ccScriptType {
  kScriptTypeNone = 0,
  kScriptTypeLua,
  kScriptTypeJavascript,
};

// Node script events (the number passed to executeNodeEvent).
enum {
  kCCNodeOnEnter = 0,
  kCCNodeOnExit = 1,
  kCCNodeOnEnterTransitionDidFinish = 2,
  kCCNodeOnExitTransitionDidStart = 3,
  kCCNodeOnCleanup = 4,
};

// Menu item events delivered through the item's node script handler.
enum {
  kCCMenuItemEventSelected = 100,
  kCCMenuItemEventUnselected = 101,
  kCCMenuItemEventHover = 102,
  kCCMenuItemEventMouseOut = 103,
  kCCMenuItemEventRightDown = 104,
  kCCMenuItemEventRightUp = 105,
};

// A script function held by id; the id is released with the entry.
class CCScriptHandlerEntry : public CCObject {
 public:
  static CCScriptHandlerEntry* create(int nHandler);
  ~CCScriptHandlerEntry() override;

  int getHandler() const { return m_nHandler; }
  int getEntryId() const { return m_nEntryId; }

 protected:
  explicit CCScriptHandlerEntry(int nHandler);

  int m_nHandler;
  int m_nEntryId;
};

// A script function called by the scheduler every interval.
class CCSchedulerScriptHandlerEntry : public CCScriptHandlerEntry {
 public:
  static CCSchedulerScriptHandlerEntry* create(int nHandler, float fInterval, bool bPaused);
  ~CCSchedulerScriptHandlerEntry() override;

  CCTimer* getTimer() const { return m_pTimer; }
  bool isPaused() const { return m_bPaused; }
  void markedForDeletion() { m_bMarkedForDeletion = true; }
  bool isMarkedForDeletion() const { return m_bMarkedForDeletion; }

 private:
  explicit CCSchedulerScriptHandlerEntry(int nHandler);
  bool init(float fInterval, bool bPaused);

  CCTimer* m_pTimer = nullptr;
  bool m_bPaused = false;
  bool m_bMarkedForDeletion = false;
};

// A layer's script touch handler with its dispatch options.
class CCTouchScriptHandlerEntry : public CCScriptHandlerEntry {
 public:
  static CCTouchScriptHandlerEntry* create(int nHandler, bool bIsMultiTouches, int nPriority, bool bSwallowsTouches);

  bool isMultiTouches() const { return m_bIsMultiTouches; }
  int getPriority() const { return m_nPriority; }
  bool getSwallowsTouches() const { return m_bSwallowsTouches; }

 private:
  explicit CCTouchScriptHandlerEntry(int nHandler) : CCScriptHandlerEntry(nHandler) {}

  bool m_bIsMultiTouches = false;
  int m_nPriority = 0;
  bool m_bSwallowsTouches = false;
};

// One argument of a script call: an engine object, pushed as the script type
// named, or (with no object) a number.
struct CCScriptArg {
  CCObject* pObject;
  const char* pTypeName;
  double dNumber;

  static CCScriptArg object(CCObject* obj, const char* typeName) { return {obj, typeName, 0}; }
  static CCScriptArg number(double value) { return {nullptr, nullptr, value}; }
};

// What a script function answered. Numbers are collected in order; a result
// that is an engine object of the expected script type (or a type derived
// from it) becomes pObject, converted from the binding's typed pointer by
// pCast. A function that raised an error answers nothing.
struct CCScriptResults {
  const char* pObjectType = nullptr;
  CCObject* (*pCast)(void* typedPointer) = nullptr;
  std::vector<double> numbers;
  CCObject* pObject = nullptr;
};

// What a script engine provides to the engine. Event numbers are those of
// the enums above and of the touch and keypad dispatchers; results are the
// handler's answer as an integer (a boolean gives 1 or 0).
class CCScriptEngineProtocol {
 public:
  virtual ~CCScriptEngineProtocol() = default;

  virtual ccScriptType getScriptType() { return kScriptTypeNone; }

  // The object dies: forget its user datum.
  virtual void removeScriptObjectByCCObject(CCObject* pObj) = 0;
  // Release a function reference held by id.
  virtual void removeScriptHandler(int nHandler) = 0;
  virtual int reallocateScriptHandler(int nHandler) { return 0; }

  virtual int executeString(const char* codes) = 0;
  virtual int executeScriptFile(const char* filename) = 0;
  virtual int executeGlobalFunction(const char* functionName) = 0;

  virtual int executeNodeEvent(CCNode* pNode, int nAction) = 0;
  virtual int executeMenuItemEvent(CCMenuItem* pMenuItem) = 0;
  virtual int executeNotificationEvent(CCNotificationCenter* pNotificationCenter, const char* pszName) { return 0; }
  virtual int executeCallFuncActionEvent(CCCallFunc* pAction, CCObject* pTarget = nullptr) = 0;
  virtual int executeSchedule(int nHandler, float dt, CCNode* pNode = nullptr) = 0;
  virtual int executeLayerTouchesEvent(CCLayer* pLayer, int eventType, CCSet* pTouches) = 0;
  virtual int executeLayerTouchEvent(CCLayer* pLayer, int eventType, CCTouch* pTouch) = 0;
  virtual int executeLayerKeypadEvent(CCLayer* pLayer, int eventType) = 0;
  // A generic event: the handler gets the event name and the source object.
  virtual int executeEvent(int nHandler, const char* pEventName, CCObject* pEventSource = nullptr,
                           const char* pEventSourceClassName = nullptr) {
    return 0;
  }
  // Calls a stored script function with the arguments and reads up to
  // maxResults of its results; false when it could not be called or failed.
  virtual bool executeFunctionWithResults(int nHandler, const std::vector<CCScriptArg>& args, int maxResults,
                                          CCScriptResults* results) {
    return false;
  }
  // An engine assertion failed inside a script call; true when handled.
  virtual bool handleAssert(const char* msg) { return false; }
};

// Holds the one script engine of the process (owned; deleted on removal).
class CCScriptEngineManager {
 public:
  ~CCScriptEngineManager();

  CCScriptEngineProtocol* getScriptEngine() { return m_pScriptEngine; }
  void setScriptEngine(CCScriptEngineProtocol* pScriptEngine);
  void removeScriptEngine();

  static CCScriptEngineManager* sharedManager();
  static void purgeSharedManager();

 private:
  CCScriptEngineManager() = default;

  CCScriptEngineProtocol* m_pScriptEngine = nullptr;
};

}  // namespace cocos2d
