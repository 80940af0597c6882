// What a keypad receiver implements: the back key (Escape) and the menu
// key, pressed and released.
#pragma once

#include "CCObject.h"

namespace cocos2d {

class CCKeypadDelegate {
 public:
  virtual ~CCKeypadDelegate() = default;
  virtual void keyBackClicked() {}
  virtual void keyMenuClicked() {}
  virtual void keyBackReleased() {}
  virtual void keyMenuReleased() {}
};

// One registered delegate, retained while registered.
class CCKeypadHandler : public CCObject {
 public:
  ~CCKeypadHandler() override;
  static CCKeypadHandler* handlerWithDelegate(CCKeypadDelegate* pDelegate);
  bool initWithDelegate(CCKeypadDelegate* pDelegate);
  CCKeypadDelegate* getDelegate() { return m_pDelegate; }
  // Called by the dispatcher; answers whether the message type is known.
  virtual bool handleKeypadMSG(int nMsgType);

 protected:
  CCKeypadDelegate* m_pDelegate = nullptr;
  bool m_bRemoved = false;

  friend class CCKeypadDispatcher;
};

}  // namespace cocos2d
