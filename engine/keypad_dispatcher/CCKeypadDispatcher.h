// Sends keypad messages to every registered delegate in order of
// registration. Delegates added or removed while a message is dispatched
// take effect after it; a removed one gets nothing more.
#pragma once

#include <vector>

#include "CCKeypadDelegate.h"
#include "CCObject.h"

namespace cocos2d {

// Keypad message types (also script constants).
typedef enum {
  kTypeBackClicked = 1,
  kTypeMenuClicked = 2,
  kTypeBackReleased = 3,
  kTypeMenuReleased = 4,
} ccKeypadMSGType;

class CCKeypadDispatcher : public CCObject {
 public:
  CCKeypadDispatcher();
  ~CCKeypadDispatcher() override;

  void addDelegate(CCKeypadDelegate* pDelegate);
  void removeDelegate(CCKeypadDelegate* pDelegate);
  void forceAddDelegate(CCKeypadDelegate* pDelegate);
  void forceRemoveDelegate(CCKeypadDelegate* pDelegate);
  // Answers false for an unknown type (nothing is called).
  bool dispatchKeypadMSG(ccKeypadMSGType nMsgType);

 protected:
  struct Pending {
    bool add;
    CCKeypadDelegate* delegate;
  };

  std::vector<CCKeypadHandler*> m_handlers;  // retained
  std::vector<Pending> m_pending;
  int m_nLockDepth;
};

}  // namespace cocos2d
