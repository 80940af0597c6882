// Easing wrappers: run an inner interval action with its time fraction
// reshaped (t^rate in, t^(1/rate) out, both halves in-out).
#pragma once

#include "CCActionInterval.h"

namespace cocos2d {

// Wraps an interval action and alters only the time fraction that reaches it. The base class
// forwards start, stop and update to the inner action, and the ease-in, ease-out and in-out
// classes override update() to bend the fraction by a rate. The inner action must be set through
// initWithAction before the wrapper is started.
class CCActionEase : public CCActionInterval {
 public:
  ~CCActionEase() override;
  static CCActionEase* create(CCActionInterval* pAction);
  bool initWithAction(CCActionInterval* pAction);

  void startWithTarget(CCNode* pTarget) override;
  void stop() override;
  void update(float time) override;
  CCActionInterval* reverse() override;
  CCObject* copyWithZone(CCZone* pZone) override;
  CCActionInterval* getInnerAction() { return m_pInner; }

 protected:
  // Retained by initWithAction and released by the destructor; start, stop and update use it
  // without a null check.
  CCActionInterval* m_pInner = nullptr;
};

class CCEaseRateAction : public CCActionEase {
 public:
  static CCEaseRateAction* create(CCActionInterval* pAction, float fRate);
  bool initWithAction(CCActionInterval* pAction, float fRate);
  void setRate(float rate) { m_fRate = rate; }
  float getRate() { return m_fRate; }
  CCActionInterval* reverse() override;
  CCObject* copyWithZone(CCZone* pZone) override;

 protected:
  // Exponent of the curve; 1 leaves the time unchanged. Except in CCEaseInOut, reverse() divides
  // by it, so zero has no usable reversal.
  float m_fRate = 1.f;
};

class CCEaseIn : public CCEaseRateAction {
 public:
  static CCEaseIn* create(CCActionInterval* pAction, float fRate);
  void update(float time) override;
  CCActionInterval* reverse() override;
  CCObject* copyWithZone(CCZone* pZone) override;
};

class CCEaseOut : public CCEaseRateAction {
 public:
  static CCEaseOut* create(CCActionInterval* pAction, float fRate);
  void update(float time) override;
  CCActionInterval* reverse() override;
  CCObject* copyWithZone(CCZone* pZone) override;
};

class CCEaseInOut : public CCEaseRateAction {
 public:
  static CCEaseInOut* create(CCActionInterval* pAction, float fRate);
  void update(float time) override;
  CCActionInterval* reverse() override;
  CCObject* copyWithZone(CCZone* pZone) override;
};

}  // namespace cocos2d
