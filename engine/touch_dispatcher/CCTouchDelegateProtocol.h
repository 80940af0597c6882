// What a touch receiver implements. Targeted delegates get one touch at a
// time and claim it by answering true to ccTouchBegan; standard delegates
// get the whole set of touches of each event. The mouse adds hover and
// right-button kinds, which only targeted delegates receive.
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

  // Mouse-only kinds, for targeted delegates. A hover answered true is not
  // offered to the delegates after this one; right-button events reach
  // every targeted delegate and claim nothing.
  virtual bool ccMouseHover(CCTouch* pTouch, CCEvent* pEvent) { return false; }
  virtual void ccRightTouchBegan(CCTouch* pTouch, CCEvent* pEvent) {}
  virtual void ccRightTouchMoved(CCTouch* pTouch, CCEvent* pEvent) {}
  virtual void ccRightTouchEnded(CCTouch* pTouch, CCEvent* pEvent) {}
};

class CCTargetedTouchDelegate : public CCTouchDelegate {};
class CCStandardTouchDelegate : public CCTouchDelegate {};

}  // namespace cocos2d
