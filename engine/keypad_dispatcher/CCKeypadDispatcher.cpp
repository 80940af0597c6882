// Keypad dispatch with the same deferred-change rules as touch dispatch.
#include "CCKeypadDispatcher.h"

#include <algorithm>

namespace cocos2d {

CCKeypadHandler::~CCKeypadHandler() {
  // Pairs with the retain in initWithDelegate. A delegate that isn't a CCObject has no reference
  // count, so it must be removed before it is destroyed.
  if (CCObject* pObject = dynamic_cast<CCObject*>(m_pDelegate)) pObject->release();
}

CCKeypadHandler* CCKeypadHandler::handlerWithDelegate(CCKeypadDelegate* pDelegate) {
  CCKeypadHandler* pHandler = new CCKeypadHandler();
  pHandler->initWithDelegate(pDelegate);
  pHandler->autorelease();
  return pHandler;
}

bool CCKeypadHandler::initWithDelegate(CCKeypadDelegate* pDelegate) {
  m_pDelegate = pDelegate;
  if (CCObject* pObject = dynamic_cast<CCObject*>(pDelegate)) pObject->retain();
  return true;
}

bool CCKeypadHandler::handleKeypadMSG(int nMsgType) {
  switch (nMsgType) {
    case kTypeBackClicked:
      m_pDelegate->keyBackClicked();
      return true;
    case kTypeMenuClicked:
      m_pDelegate->keyMenuClicked();
      return true;
    case kTypeBackReleased:
      m_pDelegate->keyBackReleased();
      return true;
    case kTypeMenuReleased:
      m_pDelegate->keyMenuReleased();
      return true;
    default:
      return false;
  }
}

CCKeypadDispatcher::CCKeypadDispatcher() : m_nLockDepth(0) {}

CCKeypadDispatcher::~CCKeypadDispatcher() {
  std::vector<CCKeypadHandler*> handlers;
  // The list is emptied before the releases, since the last release of a delegate may run code
  // that calls removeDelegate here.
  handlers.swap(m_handlers);
  for (CCKeypadHandler* pHandler : handlers) pHandler->release();
}

void CCKeypadDispatcher::addDelegate(CCKeypadDelegate* pDelegate) {
  if (!pDelegate) return;
  if (m_nLockDepth == 0) {
    forceAddDelegate(pDelegate);
    return;
  }
  m_pending.push_back(Pending{true, pDelegate});
  // Retain the delegate while its addition waits.
  if (CCObject* pObject = dynamic_cast<CCObject*>(pDelegate)) pObject->retain();
}

void CCKeypadDispatcher::removeDelegate(CCKeypadDelegate* pDelegate) {
  if (!pDelegate) return;
  if (m_nLockDepth == 0) {
    forceRemoveDelegate(pDelegate);
    return;
  }
  // The flag silences the handler at once, even in the round now running; the entry itself stays
  // in the list until the queue is applied.
  for (CCKeypadHandler* pHandler : m_handlers)
    if (pHandler->getDelegate() == pDelegate) pHandler->m_bRemoved = true;
  m_pending.push_back(Pending{false, pDelegate});
}

void CCKeypadDispatcher::forceAddDelegate(CCKeypadDelegate* pDelegate) {
  // A delegate already in the list keeps its place and isn't added twice, so one removal is
  // enough.
  for (CCKeypadHandler* pHandler : m_handlers)
    if (pHandler->getDelegate() == pDelegate) return;
  CCKeypadHandler* pHandler = CCKeypadHandler::handlerWithDelegate(pDelegate);
  pHandler->retain();
  m_handlers.push_back(pHandler);
}

void CCKeypadDispatcher::forceRemoveDelegate(CCKeypadDelegate* pDelegate) {
  for (size_t i = 0; i < m_handlers.size(); ++i) {
    CCKeypadHandler* pHandler = m_handlers[i];
    if (pHandler->getDelegate() != pDelegate) continue;
    m_handlers.erase(m_handlers.begin() + (long)i);
    pHandler->release();
    return;
  }
}

bool CCKeypadDispatcher::dispatchKeypadMSG(ccKeypadMSGType nMsgType) {
  // A callback may drop the last outside reference to the dispatcher; this one keeps its members
  // valid to the end.
  retain();
  ++m_nLockDepth;
  std::vector<CCKeypadHandler*> handlers = m_handlers;
  for (CCKeypadHandler* pHandler : handlers) pHandler->retain();
  bool known = false;
  // The call stands left of ||, so later handlers are still called once known is true. Without a
  // live handler the answer stays false.
  for (CCKeypadHandler* pHandler : handlers)
    if (!pHandler->m_bRemoved) known = pHandler->handleKeypadMSG(nMsgType) || known;
  for (CCKeypadHandler* pHandler : handlers) pHandler->release();
  // Only the outermost dispatch applies the queue, in call order: a delegate removed and then
  // added again during a message ends up registered, with a new handler at the end of the list.
  if (--m_nLockDepth == 0) {
    std::vector<Pending> pending;
    pending.swap(m_pending);
    for (const Pending& p : pending) {
      if (p.add) {
        forceAddDelegate(p.delegate);
        if (CCObject* pObject = dynamic_cast<CCObject*>(p.delegate)) pObject->release();
      } else {
        forceRemoveDelegate(p.delegate);
      }
    }
  }
  release();
  return known;
}

}  // namespace cocos2d
