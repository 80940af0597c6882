// Handler records and the script engine manager.
#include "CCScriptSupport.h"

#include "CCScheduler.h"

namespace cocos2d {

namespace {
// Ties the life of a script function id to the record that holds it, and keeps the engine that can
// release it. Destroying an entry passes its id through the manager to the current engine, and
// does nothing when either is gone. Because of that, teardown clears the shared pointers before
// deleting what they pointed to.
int s_nNextHandlerEntryId = 0;
CCScriptEngineManager* s_pSharedScriptEngineManager = nullptr;

void releaseScriptHandler(int nHandler) {
  if (!nHandler) return;
  // The manager may already be gone at process end; do not recreate it.
  if (!s_pSharedScriptEngineManager) return;
  if (CCScriptEngineProtocol* pEngine = s_pSharedScriptEngineManager->getScriptEngine())
    pEngine->removeScriptHandler(nHandler);
}
}  // namespace

// Entry ids come from a counter of their own, starting at 1, and are unrelated to the handler id.
CCScriptHandlerEntry::CCScriptHandlerEntry(int nHandler) : m_nHandler(nHandler), m_nEntryId(++s_nNextHandlerEntryId) {}

CCScriptHandlerEntry* CCScriptHandlerEntry::create(int nHandler) {
  CCScriptHandlerEntry* pEntry = new CCScriptHandlerEntry(nHandler);
  pEntry->autorelease();
  return pEntry;
}

CCScriptHandlerEntry::~CCScriptHandlerEntry() {
  // The entry owns its id: two entries made with the same id would each release it.
  releaseScriptHandler(m_nHandler);
  m_nHandler = 0;
}

CCSchedulerScriptHandlerEntry::CCSchedulerScriptHandlerEntry(int nHandler) : CCScriptHandlerEntry(nHandler) {}

CCSchedulerScriptHandlerEntry* CCSchedulerScriptHandlerEntry::create(int nHandler, float fInterval, bool bPaused) {
  CCSchedulerScriptHandlerEntry* pEntry = new CCSchedulerScriptHandlerEntry(nHandler);
  pEntry->init(fInterval, bPaused);
  pEntry->autorelease();
  return pEntry;
}

bool CCSchedulerScriptHandlerEntry::init(float fInterval, bool bPaused) {
  // The entry holds the reference from new and gives it up in its destructor.
  m_pTimer = new CCTimer();
  m_pTimer->initWithScriptHandler(m_nHandler, fInterval);
  m_bPaused = bPaused;
  return true;
}

CCSchedulerScriptHandlerEntry::~CCSchedulerScriptHandlerEntry() { CC_SAFE_RELEASE(m_pTimer); }

CCTouchScriptHandlerEntry* CCTouchScriptHandlerEntry::create(int nHandler, bool bIsMultiTouches, int nPriority,
                                                             bool bSwallowsTouches) {
  CCTouchScriptHandlerEntry* pEntry = new CCTouchScriptHandlerEntry(nHandler);
  pEntry->m_bIsMultiTouches = bIsMultiTouches;
  pEntry->m_nPriority = nPriority;
  pEntry->m_bSwallowsTouches = bSwallowsTouches;
  pEntry->autorelease();
  return pEntry;
}

CCScriptEngineManager::~CCScriptEngineManager() { removeScriptEngine(); }

void CCScriptEngineManager::setScriptEngine(CCScriptEngineProtocol* pScriptEngine) {
  // Setting the current engine again must stop here, or removeScriptEngine would delete the very
  // engine about to be stored.
  if (pScriptEngine == m_pScriptEngine) return;
  removeScriptEngine();
  m_pScriptEngine = pScriptEngine;
}

void CCScriptEngineManager::removeScriptEngine() {
  CCScriptEngineProtocol* pEngine = m_pScriptEngine;
  // Cleared before the delete, so an entry destroyed while the engine shuts down finds no engine
  // to call.
  m_pScriptEngine = nullptr;
  delete pEngine;
}

CCScriptEngineManager* CCScriptEngineManager::sharedManager() {
  if (!s_pSharedScriptEngineManager) s_pSharedScriptEngineManager = new CCScriptEngineManager();
  return s_pSharedScriptEngineManager;
}

void CCScriptEngineManager::purgeSharedManager() {
  CCScriptEngineManager* pManager = s_pSharedScriptEngineManager;
  // Same order for the manager: releaseScriptHandler sees null during the delete and returns.
  s_pSharedScriptEngineManager = nullptr;
  delete pManager;
}

}  // namespace cocos2d
