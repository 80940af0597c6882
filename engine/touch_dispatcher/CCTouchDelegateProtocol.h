// What a touch receiver implements. Targeted delegates get one touch at a
// time and claim it by answering true to ccTouchBegan; standard delegates
// get the whole set of touches of each event.
#pragma once

#include "CCObject.h"

namespace cocos2d {

class CCTouch;
class CCEvent;
class CCSet;

class CCTouchDelegate {
 public:
  virtual ~CCTouchDelegate() = default;

  virtual bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) { return false; }
  virtual void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) {}
  virtual void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) {}
  virtual void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) {}

  virtual void ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent) {}
  virtual void ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent) {}
  virtual void ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent) {}
  virtual void ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent) {}
};

class CCTargetedTouchDelegate : public CCTouchDelegate {};
class CCStandardTouchDelegate : public CCTouchDelegate {};

}  // namespace cocos2d
