// Touch dispatch. Handler lists are walked through retained copies; changes
// requested during a dispatch are queued in order and applied when the
// outermost dispatch ends, and a handler whose removal is queued is skipped
// at once.
#include "CCTouchDispatcher.h"

#include <algorithm>

#include "CCSet.h"
#include "CCTouch.h"

namespace cocos2d {

namespace {
// Turns view events into delegate callbacks. The eight event methods feed one routine, touches(),
// which copies the touch set, lets the targeted handlers take touches out of that copy and gives
// what is left to the standard handlers. Claims made on "began" stay in each targeted handler
// between events and decide who gets the later kinds. Registration calls act directly at lock
// depth 0 and otherwise go into m_pending, which applyPending() replays. Handlers are reference
// counted by the lists, the queue and each running walk; a delegate is retained only if it is also
// a CCObject, so any other must outlive its registration.
CCObject* asObject(CCTouchDelegate* pDelegate) { return dynamic_cast<CCObject*>(pDelegate); }
}  // namespace

// ---- handlers ----

CCTouchHandler::~CCTouchHandler() {
  if (CCObject* pObject = asObject(m_pDelegate)) pObject->release();
}

CCTouchHandler* CCTouchHandler::handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority) {
  CCTouchHandler* pHandler = new CCTouchHandler();
  pHandler->initWithDelegate(pDelegate, nPriority);
  pHandler->autorelease();
  return pHandler;
}

// Meant to run once per handler: it takes a reference on the delegate without releasing an earlier
// one, and the destructor gives back exactly one.
bool CCTouchHandler::initWithDelegate(CCTouchDelegate* pDelegate, int nPriority) {
  m_pDelegate = pDelegate;
  if (CCObject* pObject = asObject(pDelegate)) pObject->retain();
  m_nPriority = nPriority;
  return true;
}

// The object must be created as this subclass, since the base factory would build a plain
// CCTouchHandler.
CCStandardTouchHandler* CCStandardTouchHandler::handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority) {
  CCStandardTouchHandler* pHandler = new CCStandardTouchHandler();
  pHandler->initWithDelegate(pDelegate, nPriority);
  pHandler->autorelease();
  return pHandler;
}

// Runs before the base destructor, so the claims go first and the delegate's reference is dropped
// after them.
CCTargetedTouchHandler::~CCTargetedTouchHandler() { CC_SAFE_RELEASE(m_pClaimedTouches); }

CCTargetedTouchHandler* CCTargetedTouchHandler::handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority,
                                                                    bool bSwallow) {
  CCTargetedTouchHandler* pHandler = new CCTargetedTouchHandler();
  pHandler->initWithDelegate(pDelegate, nPriority, bSwallow);
  pHandler->autorelease();
  return pHandler;
}

bool CCTargetedTouchHandler::initWithDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallow) {
  CCTouchHandler::initWithDelegate(pDelegate, nPriority);
  // The handler owns this set through the reference from new. It starts empty, so a fresh handler
  // gets no moves or ends until it has claimed a touch.
  m_pClaimedTouches = new CCSet();
  m_bSwallowsTouches = bSwallow;
  return true;
}

// ---- dispatcher ----

CCTouchDispatcher::CCTouchDispatcher() : m_nLockDepth(0), m_bDispatchEvents(true) {}

CCTouchDispatcher::~CCTouchDispatcher() {
  // Queued adds that were never applied still hold the reference taken in addHandler(); removal
  // entries carry no handler.
  for (Pending& p : m_pending)
    if (p.handler) p.handler->release();
  m_pending.clear();
  forceRemoveAllDelegates();
}

bool CCTouchDispatcher::init() {
  m_bDispatchEvents = true;
  return true;
}

void CCTouchDispatcher::forceAddHandler(CCTouchHandler* pHandler, std::vector<CCTouchHandler*>& handlers) {
  // The search covers both lists, so a delegate is registered once at most, as targeted or as
  // standard. The removal code relies on this and stops at its first match.
  if (findHandler(pHandler->getDelegate())) {
    CCAssert(false, "the touch delegate is already registered");
    return;
  }
  // After every handler of lower priority: a newcomer goes before handlers
  // of equal priority.
  size_t pos = 0;
  while (pos < handlers.size() && handlers[pos]->getPriority() < pHandler->getPriority()) ++pos;
  // The list's own reference. With priorities 0, 5, 5 in the list, a new 5 stops at position 1 and
  // gives 0, new, 5, 5.
  pHandler->retain();
  handlers.insert(handlers.begin() + (long)pos, pHandler);
}

void CCTouchDispatcher::addHandler(CCTouchHandler* pHandler, bool bTargeted) {
  if (m_nLockDepth == 0) {
    forceAddHandler(pHandler, bTargeted ? m_targetedHandlers : m_standardHandlers);
    return;
  }
  // The handler comes from a factory that autoreleases it, so the queue needs its own reference to
  // keep it until applyPending().
  pHandler->retain();
  m_pending.push_back(Pending{PendingKind::Add, pHandler, nullptr});
}

void CCTouchDispatcher::addStandardDelegate(CCTouchDelegate* pDelegate, int nPriority) {
  if (!pDelegate) return;
  addHandler(CCStandardTouchHandler::handlerWithDelegate(pDelegate, nPriority), false);
}

void CCTouchDispatcher::addTargetedDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches) {
  if (!pDelegate) return;
  addHandler(CCTargetedTouchHandler::handlerWithDelegate(pDelegate, nPriority, bSwallowsTouches), true);
}

// A null delegate marks every handler in the list.
void CCTouchDispatcher::markRemoved(std::vector<CCTouchHandler*>& handlers, CCTouchDelegate* pDelegate) {
  for (CCTouchHandler* pHandler : handlers)
    if (!pDelegate || pHandler->getDelegate() == pDelegate) pHandler->m_bRemoved = true;
}

void CCTouchDispatcher::removeDelegate(CCTouchDelegate* pDelegate) {
  if (!pDelegate) return;
  if (m_nLockDepth == 0) {
    forceRemoveDelegate(pDelegate);
    return;
  }
  // The flag silences the handler at once, while the lists keep their contents until the queue is
  // applied.
  markRemoved(m_targetedHandlers, pDelegate);
  markRemoved(m_standardHandlers, pDelegate);
  // Only adds queued before this removal are marked. Add then remove leaves the delegate out;
  // remove then add leaves it registered, because the later add is unmarked and runs after the
  // removal.
  for (Pending& p : m_pending)
    if (p.handler && p.handler->getDelegate() == pDelegate) p.handler->m_bRemoved = true;
  // The pointer is held without a reference and is only compared with registered delegates, never
  // called through.
  m_pending.push_back(Pending{PendingKind::Remove, nullptr, pDelegate});
}

void CCTouchDispatcher::removeAllDelegates() {
  if (m_nLockDepth == 0) {
    forceRemoveAllDelegates();
    return;
  }
  markRemoved(m_targetedHandlers, nullptr);
  markRemoved(m_standardHandlers, nullptr);
  // Cancels the adds queued so far; an add requested after this call still takes effect.
  for (Pending& p : m_pending)
    if (p.handler) p.handler->m_bRemoved = true;
  m_pending.push_back(Pending{PendingKind::RemoveAll, nullptr, nullptr});
}

void CCTouchDispatcher::forceRemoveDelegate(CCTouchDelegate* pDelegate) {
  for (std::vector<CCTouchHandler*>* handlers : {&m_targetedHandlers, &m_standardHandlers}) {
    for (size_t i = 0; i < handlers->size(); ++i) {
      CCTouchHandler* pHandler = (*handlers)[i];
      if (pHandler->getDelegate() != pDelegate) continue;
      // The entry leaves the list before the release, because that may destroy the handler and its
      // delegate, whose destructor could call back into the dispatcher.
      handlers->erase(handlers->begin() + (long)i);
      pHandler->release();
      return;
    }
  }
}

void CCTouchDispatcher::forceRemoveAllDelegates() {
  // Both lists are emptied before anything is released, so a destructor that calls back finds no
  // half-released entries.
  std::vector<CCTouchHandler*> old;
  old.swap(m_targetedHandlers);
  old.insert(old.end(), m_standardHandlers.begin(), m_standardHandlers.end());
  m_standardHandlers.clear();
  for (CCTouchHandler* pHandler : old) pHandler->release();
}

// Returns a borrowed pointer, or null if the delegate is in neither list. Queued adds are not
// searched, and a handler marked as removed is still found until the queue is applied.
CCTouchHandler* CCTouchDispatcher::findHandler(CCTouchDelegate* pDelegate) {
  for (CCTouchHandler* pHandler : m_targetedHandlers)
    if (pHandler->getDelegate() == pDelegate) return pHandler;
  for (CCTouchHandler* pHandler : m_standardHandlers)
    if (pHandler->getDelegate() == pDelegate) return pHandler;
  return nullptr;
}

// Takes effect on the lists at once, even during a dispatch, but a walk already under way keeps
// the order of its copy.
void CCTouchDispatcher::setPriority(int nPriority, CCTouchDelegate* pDelegate) {
  CCTouchHandler* pHandler = findHandler(pDelegate);
  if (!pHandler || pHandler->getPriority() == nPriority) return;
  pHandler->setPriority(nPriority);
  auto byPriority = [](CCTouchHandler* a, CCTouchHandler* b) { return a->getPriority() < b->getPriority(); };
  // Being stable, the sort keeps equal priorities in their present order. With A at 0 and B at 5,
  // moving B to 0 leaves it behind A, whereas a newly added handler would go in front.
  std::stable_sort(m_targetedHandlers.begin(), m_targetedHandlers.end(), byPriority);
  std::stable_sort(m_standardHandlers.begin(), m_standardHandlers.end(), byPriority);
}

void CCTouchDispatcher::applyPending() {
  std::vector<Pending> pending;
  // The queue is detached first. The lock depth is already 0 here, so changes requested by
  // destructors during the replay act directly and cannot disturb this loop.
  pending.swap(m_pending);
  for (Pending& p : pending) {
    switch (p.kind) {
      case PendingKind::Add:
        if (!p.handler->m_bRemoved) {
          // The queue entry does not record the list, so the handler's type selects it.
          bool targeted = dynamic_cast<CCTargetedTouchHandler*>(p.handler) != nullptr;
          forceAddHandler(p.handler, targeted ? m_targetedHandlers : m_standardHandlers);
        }
        // Gives back the queue's reference whether or not the add was carried out; a list that
        // took the handler holds its own.
        p.handler->release();
        break;
      case PendingKind::Remove:
        forceRemoveDelegate(p.delegate);
        break;
      case PendingKind::RemoveAll:
        forceRemoveAllDelegates();
        break;
    }
  }
}

void CCTouchDispatcher::dispatchTargeted(CCSet* pTouches, CCSet* pUnswallowed, CCEvent* pEvent,
                                         unsigned int uIndex) {
  std::vector<CCTouchHandler*> handlers = m_targetedHandlers;
  for (CCTouchHandler* pHandler : handlers) pHandler->retain();
  // Callbacks can reach the set itself, so the loop runs over a snapshot of its pointers.
  std::vector<CCObject*> touches(pTouches->begin(), pTouches->end());
  for (CCObject* pObj : touches) {
    CCTouch* pTouch = static_cast<CCTouch*>(pObj);
    for (CCTouchHandler* pBase : handlers) {
      // Tested for every touch and handler, since any earlier callback may have set the flag.
      if (pBase->m_bRemoved) continue;
      // The cast holds because only targeted handlers are put into m_targetedHandlers.
      CCTargetedTouchHandler* pHandler = static_cast<CCTargetedTouchHandler*>(pBase);
      CCTouchDelegate* pDelegate = pHandler->getDelegate();
      bool bClaimed = false;
      if (uIndex == CCTOUCHBEGAN) {
        bClaimed = pDelegate->ccTouchBegan(pTouch, pEvent);
        if (bClaimed) pHandler->getClaimedTouches()->addObject(pTouch);
      } else if (pHandler->getClaimedTouches()->containsObject(pTouch)) {
        bClaimed = true;
        switch (uIndex) {
          case CCTOUCHMOVED:
            pDelegate->ccTouchMoved(pTouch, pEvent);
            break;
          case CCTOUCHENDED:
            // The claim is dropped before the callback, so a nested dispatch started from it does
            // not deliver this touch to the handler again.
            pHandler->getClaimedTouches()->removeObject(pTouch);
            pDelegate->ccTouchEnded(pTouch, pEvent);
            break;
          case CCTOUCHCANCELLED:
            pHandler->getClaimedTouches()->removeObject(pTouch);
            pDelegate->ccTouchCancelled(pTouch, pEvent);
            break;
          default:
            break;
        }
      }
      // Say A swallows and stands before B, and touches 1 and 2 begin. If A claims only 1, B is
      // offered only 2 and the standard handlers get a set holding just 2. A claim without
      // swallowing hides the touch from nobody.
      if (bClaimed && pHandler->isSwallowsTouches()) {
        pUnswallowed->removeObject(pTouch);
        break;
      }
    }
  }
  for (CCTouchHandler* pHandler : handlers) pHandler->release();
}

void CCTouchDispatcher::dispatchStandard(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex) {
  std::vector<CCTouchHandler*> handlers = m_standardHandlers;
  for (CCTouchHandler* pHandler : handlers) pHandler->retain();
  for (CCTouchHandler* pHandler : handlers) {
    // All standard delegates share one set, so the count is checked again each time in case a
    // callback has emptied it.
    if (pHandler->m_bRemoved || pTouches->count() == 0) continue;
    CCTouchDelegate* pDelegate = pHandler->getDelegate();
    switch (uIndex) {
      case CCTOUCHBEGAN:
        pDelegate->ccTouchesBegan(pTouches, pEvent);
        break;
      case CCTOUCHMOVED:
        pDelegate->ccTouchesMoved(pTouches, pEvent);
        break;
      case CCTOUCHENDED:
        pDelegate->ccTouchesEnded(pTouches, pEvent);
        break;
      case CCTOUCHCANCELLED:
        pDelegate->ccTouchesCancelled(pTouches, pEvent);
        break;
      default:
        break;
    }
  }
  for (CCTouchHandler* pHandler : handlers) pHandler->release();
}

void CCTouchDispatcher::dispatchMouseOnly(CCSet* pTouches, CCSet* pUnswallowed, CCEvent* pEvent,
                                          unsigned int uIndex) {
  std::vector<CCTouchHandler*> handlers = m_targetedHandlers;
  for (CCTouchHandler* pHandler : handlers) pHandler->retain();
  std::vector<CCObject*> touches(pTouches->begin(), pTouches->end());
  for (CCObject* pObj : touches) {
    CCTouch* pTouch = static_cast<CCTouch*>(pObj);
    for (CCTouchHandler* pHandler : handlers) {
      if (pHandler->m_bRemoved) continue;
      CCTouchDelegate* pDelegate = pHandler->getDelegate();
      if (uIndex == CCTOUCHHOVER) {
        // An accepted hover is not recorded as a claim, so the next hover is offered from the
        // first handler again.
        if (pDelegate->ccMouseHover(pTouch, pEvent)) {
          pUnswallowed->removeObject(pTouch);
          break;
        }
      } else if (uIndex == CCRIGHTTOUCHBEGAN) {
        pDelegate->ccRightTouchBegan(pTouch, pEvent);
      } else if (uIndex == CCRIGHTTOUCHMOVED) {
        pDelegate->ccRightTouchMoved(pTouch, pEvent);
      } else {
        pDelegate->ccRightTouchEnded(pTouch, pEvent);
      }
    }
  }
  for (CCTouchHandler* pHandler : handlers) pHandler->release();
}

void CCTouchDispatcher::touches(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex) {
  // The switch is read once per event, so turning dispatch off inside a callback does not stop the
  // event in progress.
  if (!m_bDispatchEvents || !pTouches || uIndex >= ccTouchMax) return;
  retain();  // a callback may drop the director's reference to us
  ++m_nLockDepth;
  // Starts as the full set; if there are no targeted handlers, the standard ones get every touch.
  CCSet* pUnswallowed = pTouches->copy();
  if (uIndex >= CCTOUCHHOVER) {
    if (!m_targetedHandlers.empty()) dispatchMouseOnly(pTouches, pUnswallowed, pEvent, uIndex);
  } else {
    if (!m_targetedHandlers.empty()) dispatchTargeted(pTouches, pUnswallowed, pEvent, uIndex);
    if (!m_standardHandlers.empty()) dispatchStandard(pUnswallowed, pEvent, uIndex);
  }
  pUnswallowed->release();
  // A dispatch started inside a callback goes from depth 2 to 1 and leaves the queue alone; only
  // the step from 1 to 0 applies it.
  if (--m_nLockDepth == 0) applyPending();
  // Must stay last, because it may destroy this object.
  release();
}

void CCTouchDispatcher::touchesBegan(CCSet* touches, CCEvent* pEvent) {
  // The parameter hides the method of the same name, hence this->. The call is virtual, so an
  // override of touches() receives these events too, though not while dispatch is off.
  if (m_bDispatchEvents) this->touches(touches, pEvent, CCTOUCHBEGAN);
}

void CCTouchDispatcher::touchesMoved(CCSet* touches, CCEvent* pEvent) {
  if (m_bDispatchEvents) this->touches(touches, pEvent, CCTOUCHMOVED);
}

void CCTouchDispatcher::touchesEnded(CCSet* touches, CCEvent* pEvent) {
  if (m_bDispatchEvents) this->touches(touches, pEvent, CCTOUCHENDED);
}

// Ends claims just as touchesEnded() does, but reports through the cancelled callbacks.
void CCTouchDispatcher::touchesCancelled(CCSet* touches, CCEvent* pEvent) {
  if (m_bDispatchEvents) this->touches(touches, pEvent, CCTOUCHCANCELLED);
}

void CCTouchDispatcher::touchesHover(CCSet* touches, CCEvent* pEvent) {
  if (m_bDispatchEvents) this->touches(touches, pEvent, CCTOUCHHOVER);
}

void CCTouchDispatcher::rightTouchesBegan(CCSet* touches, CCEvent* pEvent) {
  if (m_bDispatchEvents) this->touches(touches, pEvent, CCRIGHTTOUCHBEGAN);
}

void CCTouchDispatcher::rightTouchesMoved(CCSet* touches, CCEvent* pEvent) {
  if (m_bDispatchEvents) this->touches(touches, pEvent, CCRIGHTTOUCHMOVED);
}

void CCTouchDispatcher::rightTouchesEnded(CCSet* touches, CCEvent* pEvent) {
  if (m_bDispatchEvents) this->touches(touches, pEvent, CCRIGHTTOUCHENDED);
}

}  // namespace cocos2d
