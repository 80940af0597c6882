// Routes touches to delegates. Targeted delegates come first, in priority
// order (lower value first; among equal priorities the one added last
// first); a delegate that claims a touch on "began" gets its moves and end,
// and when it swallows, the delegates after it do not see that touch.
// Standard delegates then get the touches nobody swallowed. The mouse's
// hover and right-button kinds go to targeted delegates only. Delegates added
// or removed while a touch is being dispatched take effect after it; a
// removed one gets nothing more, not even for the rest of that dispatch.
#pragma once

#include <vector>

#include "CCObject.h"
#include "CCTouchDelegateProtocol.h"

namespace cocos2d {

class CCSet;
class CCEvent;

// Dispatch kinds; the extended mouse kinds continue this numbering.
enum {
  CCTOUCHBEGAN = 0,
  CCTOUCHMOVED = 1,
  CCTOUCHENDED = 2,
  CCTOUCHCANCELLED = 3,
  CCTOUCHHOVER = 4,
  CCRIGHTTOUCHBEGAN = 5,
  CCRIGHTTOUCHMOVED = 6,
  CCRIGHTTOUCHENDED = 7,
  ccTouchMax = 8,
};

// The view's input sink: the view hands it every touch event.
class EGLTouchDelegate {
 public:
  virtual ~EGLTouchDelegate() = default;
  virtual void touchesBegan(CCSet* touches, CCEvent* pEvent) = 0;
  virtual void touchesMoved(CCSet* touches, CCEvent* pEvent) = 0;
  virtual void touchesEnded(CCSet* touches, CCEvent* pEvent) = 0;
  virtual void touchesCancelled(CCSet* touches, CCEvent* pEvent) = 0;
  virtual void touchesHover(CCSet* touches, CCEvent* pEvent) = 0;
  virtual void rightTouchesBegan(CCSet* touches, CCEvent* pEvent) = 0;
  virtual void rightTouchesMoved(CCSet* touches, CCEvent* pEvent) = 0;
  virtual void rightTouchesEnded(CCSet* touches, CCEvent* pEvent) = 0;
};

// One registered delegate (retained) with its dispatch options.
class CCTouchHandler : public CCObject {
 public:
  ~CCTouchHandler() override;
  static CCTouchHandler* handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority);
  bool initWithDelegate(CCTouchDelegate* pDelegate, int nPriority);

  CCTouchDelegate* getDelegate() { return m_pDelegate; }
  int getPriority() { return m_nPriority; }
  void setPriority(int nPriority) { m_nPriority = nPriority; }

 protected:
  CCTouchDelegate* m_pDelegate = nullptr;
  int m_nPriority = 0;
  bool m_bRemoved = false;  // removal requested during a dispatch

  friend class CCTouchDispatcher;
};

class CCStandardTouchHandler : public CCTouchHandler {
 public:
  static CCStandardTouchHandler* handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority);
};

class CCTargetedTouchHandler : public CCTouchHandler {
 public:
  ~CCTargetedTouchHandler() override;
  static CCTargetedTouchHandler* handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallow);
  bool initWithDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallow);

  bool isSwallowsTouches() { return m_bSwallowsTouches; }
  void setSwallowsTouches(bool bSwallowsTouches) { m_bSwallowsTouches = bSwallowsTouches; }
  CCSet* getClaimedTouches() { return m_pClaimedTouches; }

 protected:
  bool m_bSwallowsTouches = false;
  CCSet* m_pClaimedTouches = nullptr;
};

class CCTouchDispatcher : public CCObject, public EGLTouchDelegate {
 public:
  CCTouchDispatcher();
  ~CCTouchDispatcher() override;
  bool init();

  bool isDispatchEvents() { return m_bDispatchEvents; }
  void setDispatchEvents(bool bDispatchEvents) { m_bDispatchEvents = bDispatchEvents; }

  void addStandardDelegate(CCTouchDelegate* pDelegate, int nPriority);
  void addTargetedDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches);
  void removeDelegate(CCTouchDelegate* pDelegate);
  void removeAllDelegates();
  void setPriority(int nPriority, CCTouchDelegate* pDelegate);
  CCTouchHandler* findHandler(CCTouchDelegate* pDelegate);

  // Dispatches one event of the given kind (CCTOUCHBEGAN .. CCRIGHTTOUCHENDED).
  virtual void touches(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex);

  void touchesBegan(CCSet* touches, CCEvent* pEvent) override;
  void touchesMoved(CCSet* touches, CCEvent* pEvent) override;
  void touchesEnded(CCSet* touches, CCEvent* pEvent) override;
  void touchesCancelled(CCSet* touches, CCEvent* pEvent) override;
  void touchesHover(CCSet* touches, CCEvent* pEvent) override;
  void rightTouchesBegan(CCSet* touches, CCEvent* pEvent) override;
  void rightTouchesMoved(CCSet* touches, CCEvent* pEvent) override;
  void rightTouchesEnded(CCSet* touches, CCEvent* pEvent) override;

 protected:
  enum class PendingKind { Add, Remove, RemoveAll };
  struct Pending {
    PendingKind kind;
    CCTouchHandler* handler;    // Add: retained
    CCTouchDelegate* delegate;  // Remove
  };

  void addHandler(CCTouchHandler* pHandler, bool bTargeted);
  void forceAddHandler(CCTouchHandler* pHandler, std::vector<CCTouchHandler*>& handlers);
  void forceRemoveDelegate(CCTouchDelegate* pDelegate);
  void forceRemoveAllDelegates();
  void applyPending();
  void dispatchTargeted(CCSet* pTouches, CCSet* pUnswallowed, CCEvent* pEvent, unsigned int uIndex);
  void dispatchStandard(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex);
  // Hover and right-button kinds: targeted delegates only, nothing claimed.
  void dispatchMouseOnly(CCSet* pTouches, CCSet* pUnswallowed, CCEvent* pEvent, unsigned int uIndex);
  static void markRemoved(std::vector<CCTouchHandler*>& handlers, CCTouchDelegate* pDelegate);

  std::vector<CCTouchHandler*> m_targetedHandlers;  // retained, in dispatch order
  std::vector<CCTouchHandler*> m_standardHandlers;  // retained, in dispatch order
  std::vector<Pending> m_pending;
  int m_nLockDepth;  // dispatches in progress (a callback may dispatch again)
  bool m_bDispatchEvents;
};

}  // namespace cocos2d
