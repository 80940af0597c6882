// The base of all actions: something that changes a target node over time
// while the action manager steps it. Finite-time actions have a duration;
// CCSpeed-like wrappers are not provided.
#pragma once

#include "CCObject.h"

namespace cocos2d {

class CCNode;

enum {
  kCCActionTagInvalid = -1,
};

class CCAction : public CCObject {
 public:
  CCAction();
  ~CCAction() override;

  static CCAction* create();

  const char* description();
  CCObject* copyWithZone(CCZone* pZone) override;

  virtual bool isDone();
  // Called by the action manager before the first step.
  virtual void startWithTarget(CCNode* pTarget);
  // Called when the action ends; the target is forgotten.
  virtual void stop();
  // Called every pass with the seconds since the last one.
  virtual void step(float dt);
  // time: 0 at the start, 1 at the end.
  void update(float time) override;

  CCNode* getTarget() { return m_pTarget; }
  void setTarget(CCNode* pTarget) { m_pTarget = pTarget; }
  CCNode* getOriginalTarget() { return m_pOriginalTarget; }
  void setOriginalTarget(CCNode* pOriginalTarget) { m_pOriginalTarget = pOriginalTarget; }
  int getTag() { return m_nTag; }
  void setTag(int nTag) { m_nTag = nTag; }

 protected:
  CCNode* m_pOriginalTarget;
  CCNode* m_pTarget;
  int m_nTag;
};

class CCFiniteTimeAction : public CCAction {
 public:
  CCFiniteTimeAction() : m_fDuration(0) {}
  float getDuration() { return m_fDuration; }
  void setDuration(float duration) { m_fDuration = duration; }
  // The action that undoes this one (null when there is none).
  virtual CCFiniteTimeAction* reverse();

 protected:
  float m_fDuration;
};

}  // namespace cocos2d
