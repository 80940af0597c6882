// Instant actions: each does its work in update(), which step() calls once.
#include "CCActionInstant.h"

#include "CCNode.h"
#include "CCScriptSupport.h"

namespace cocos2d {

namespace {
// Performs one-off changes to a node, or calls back into native code or a script, as actions of
// zero duration. step() ignores the elapsed time and calls update(), which does the work on the
// target set by startWithTarget(). In the call actions update() goes on to the virtual execute(),
// which each variant overrides to pass its own arguments. Callback targets are retained and script
// handlers are owned by the action, so copies take references of their own.
template <class T>
T* autoreleased(T* p) {
  p->autorelease();
  return p;
}
// A copy needs its own reference to the script function, since each action
// releases its handler when it dies.
int reallocatedHandler(int nHandler) {
  if (!nHandler) return 0;
  CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedManager()->getScriptEngine();
  return pEngine ? pEngine->reallocateScriptHandler(nHandler) : 0;
}
}  // namespace

// The fraction passed is 1 because an instant action has no middle; compound actions reach the
// same work by calling update() directly.
void CCActionInstant::step(float dt) { update(1.f); }

// By default the reversal is a copy, so a reversed CCPlace or call action does the same thing
// again. The cast relies on every subclass returning its own kind from copyWithZone.
CCFiniteTimeAction* CCActionInstant::reverse() { return static_cast<CCFiniteTimeAction*>(autoreleased(copy())); }

CCObject* CCActionInstant::copyWithZone(CCZone* pZone) { return new CCActionInstant(); }

CCShow* CCShow::create() { return autoreleased(new CCShow()); }

void CCShow::update(float time) {
  if (m_pTarget) m_pTarget->setVisible(true);
}

CCFiniteTimeAction* CCShow::reverse() { return CCHide::create(); }

CCObject* CCShow::copyWithZone(CCZone* pZone) { return new CCShow(); }

CCHide* CCHide::create() { return autoreleased(new CCHide()); }

void CCHide::update(float time) {
  if (m_pTarget) m_pTarget->setVisible(false);
}

CCFiniteTimeAction* CCHide::reverse() { return CCShow::create(); }

CCObject* CCHide::copyWithZone(CCZone* pZone) { return new CCHide(); }

CCRemoveSelf* CCRemoveSelf::create(bool isNeedCleanUp) {
  CCRemoveSelf* pRet = new CCRemoveSelf();
  pRet->init(isNeedCleanUp);
  return autoreleased(pRet);
}

bool CCRemoveSelf::init(bool isNeedCleanUp) {
  m_bIsNeedCleanUp = isNeedCleanUp;
  return true;
}

void CCRemoveSelf::update(float time) {
  if (m_pTarget) m_pTarget->removeFromParentAndCleanup(m_bIsNeedCleanUp);
}

// A removal has no opposite here, so the reversed action removes the node as well.
CCFiniteTimeAction* CCRemoveSelf::reverse() { return create(m_bIsNeedCleanUp); }

CCObject* CCRemoveSelf::copyWithZone(CCZone* pZone) {
  CCRemoveSelf* pRet = new CCRemoveSelf();
  pRet->init(m_bIsNeedCleanUp);
  return pRet;
}

CCPlace* CCPlace::create(const CCPoint& pos) {
  CCPlace* pRet = new CCPlace();
  pRet->initWithPosition(pos);
  return autoreleased(pRet);
}

bool CCPlace::initWithPosition(const CCPoint& pos) {
  m_tPosition = pos;
  return true;
}

void CCPlace::update(float time) {
  if (m_pTarget) m_pTarget->setPosition(m_tPosition);
}

CCObject* CCPlace::copyWithZone(CCZone* pZone) {
  CCPlace* pRet = new CCPlace();
  pRet->initWithPosition(m_tPosition);
  return pRet;
}

// ---- calls ----

CCCallFunc::~CCCallFunc() {
  // Zero means no script function. The handler is given back only while a script engine exists.
  if (m_nScriptHandler) {
    if (CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedManager()->getScriptEngine())
      pEngine->removeScriptHandler(m_nScriptHandler);
  }
  CC_SAFE_RELEASE(m_pSelectorTarget);
}

CCCallFunc* CCCallFunc::create(CCObject* pSelectorTarget, SEL_CallFunc selector) {
  CCCallFunc* pRet = new CCCallFunc();
  pRet->initWithTarget(pSelectorTarget);
  pRet->m_pCallFunc = selector;
  return autoreleased(pRet);
}

CCCallFunc* CCCallFunc::create(int nHandler) {
  CCCallFunc* pRet = new CCCallFunc();
  // The handler is taken over without reallocation, so the caller's reference now belongs to this
  // action.
  pRet->m_nScriptHandler = nHandler;
  return autoreleased(pRet);
}

bool CCCallFunc::initWithTarget(CCObject* pSelectorTarget) {
  setTargetCallback(pSelectorTarget);
  return true;
}

void CCCallFunc::setTargetCallback(CCObject* pSel) {
  if (pSel == m_pSelectorTarget) return;
  // Retaining the new target first keeps it alive if releasing the old one would drop its last
  // other reference.
  CC_SAFE_RETAIN(pSel);
  CC_SAFE_RELEASE(m_pSelectorTarget);
  m_pSelectorTarget = pSel;
}

// The member-pointer calls below go through locals: GCC's undefined-behaviour
// checks miscompile such a call made directly on members.
void CCCallFunc::execute() {
  // The selector and the script function are independent: if both are set, both run, the selector
  // first.
  CCObject* pSelectorTarget = m_pSelectorTarget;
  SEL_CallFunc pfn = m_pCallFunc;
  if (pSelectorTarget && pfn) (pSelectorTarget->*pfn)();
  if (m_nScriptHandler) {
    if (CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedManager()->getScriptEngine())
      pEngine->executeCallFuncActionEvent(this);
  }
}

void CCCallFunc::update(float time) {
  // The callback may stop this action or remove its target: stay alive.
  retain();
  // The virtual call lets the derived classes reuse this retain and release pair around their own
  // callbacks.
  execute();
  release();
}

CCObject* CCCallFunc::copyWithZone(CCZone* pZone) {
  CCCallFunc* pRet = new CCCallFunc();
  pRet->initWithTarget(m_pSelectorTarget);
  pRet->m_pCallFunc = m_pCallFunc;
  // Sharing the number would make both destructors remove the same handler. Without a script
  // engine the copy gets 0 and calls no script.
  pRet->m_nScriptHandler = reallocatedHandler(m_nScriptHandler);
  return pRet;
}

CCCallFuncN* CCCallFuncN::create(CCObject* pSelectorTarget, SEL_CallFuncN selector) {
  CCCallFuncN* pRet = new CCCallFuncN();
  pRet->initWithTarget(pSelectorTarget);
  pRet->m_pCallFuncN = selector;
  return autoreleased(pRet);
}

CCCallFuncN* CCCallFuncN::create(int nHandler) {
  CCCallFuncN* pRet = new CCCallFuncN();
  pRet->m_nScriptHandler = nHandler;
  return autoreleased(pRet);
}

void CCCallFuncN::execute() {
  CCObject* pSelectorTarget = m_pSelectorTarget;
  SEL_CallFuncN pfn = m_pCallFuncN;
  CCNode* pNode = m_pTarget;
  // The node is the one the action was started on, and it is null if the action has no target.
  if (pSelectorTarget && pfn) (pSelectorTarget->*pfn)(pNode);
  if (m_nScriptHandler) {
    if (CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedManager()->getScriptEngine())
      pEngine->executeCallFuncActionEvent(this, m_pTarget);
  }
}

CCObject* CCCallFuncN::copyWithZone(CCZone* pZone) {
  CCCallFuncN* pRet = new CCCallFuncN();
  pRet->initWithTarget(m_pSelectorTarget);
  pRet->m_pCallFuncN = m_pCallFuncN;
  pRet->m_nScriptHandler = reallocatedHandler(m_nScriptHandler);
  return pRet;
}

CCCallFuncND* CCCallFuncND::create(CCObject* pSelectorTarget, SEL_CallFuncND selector, void* d) {
  CCCallFuncND* pRet = new CCCallFuncND();
  pRet->initWithTarget(pSelectorTarget);
  pRet->m_pCallFuncND = selector;
  // The pointer is stored as it is and never freed here, so the data must outlive this action and
  // its copies.
  pRet->m_pData = d;
  return autoreleased(pRet);
}

void CCCallFuncND::execute() {
  CCObject* pSelectorTarget = m_pSelectorTarget;
  SEL_CallFuncND pfn = m_pCallFuncND;
  CCNode* pNode = m_pTarget;
  // Unlike the parent classes, this variant calls only the selector and leaves any script handler
  // alone.
  if (pSelectorTarget && pfn) (pSelectorTarget->*pfn)(pNode, m_pData);
}

CCObject* CCCallFuncND::copyWithZone(CCZone* pZone) {
  CCCallFuncND* pRet = new CCCallFuncND();
  pRet->initWithTarget(m_pSelectorTarget);
  pRet->m_pCallFuncND = m_pCallFuncND;
  // Original and copy point at the same data.
  pRet->m_pData = m_pData;
  return pRet;
}

}  // namespace cocos2d
