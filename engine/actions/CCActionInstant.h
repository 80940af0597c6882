// Actions that happen at once: show, hide, remove, place, and calls back
// into native code or a script function.
#pragma once

#include "CCAction.h"
#include "CCGeometry.h"

namespace cocos2d {

class CCActionInstant : public CCFiniteTimeAction {
 public:
  bool isDone() override { return true; }
  void step(float dt) override;
  void update(float time) override {}
  CCFiniteTimeAction* reverse() override;
  CCObject* copyWithZone(CCZone* pZone) override;
};

class CCShow : public CCActionInstant {
 public:
  static CCShow* create();
  void update(float time) override;
  CCFiniteTimeAction* reverse() override;
  CCObject* copyWithZone(CCZone* pZone) override;
};

class CCHide : public CCActionInstant {
 public:
  static CCHide* create();
  void update(float time) override;
  CCFiniteTimeAction* reverse() override;
  CCObject* copyWithZone(CCZone* pZone) override;
};

// Removes the target from its parent (with cleanup unless told otherwise).
class CCRemoveSelf : public CCActionInstant {
 public:
  static CCRemoveSelf* create(bool isNeedCleanUp = true);
  bool init(bool isNeedCleanUp);
  void update(float time) override;
  CCFiniteTimeAction* reverse() override;
  CCObject* copyWithZone(CCZone* pZone) override;

 protected:
  bool m_bIsNeedCleanUp = true;
};

class CCPlace : public CCActionInstant {
 public:
  static CCPlace* create(const CCPoint& pos);
  bool initWithPosition(const CCPoint& pos);
  void update(float time) override;
  CCObject* copyWithZone(CCZone* pZone) override;

 protected:
  CCPoint m_tPosition;
};

// Calls a selector on a target object, or a script function.
class CCCallFunc : public CCActionInstant {
 public:
  ~CCCallFunc() override;
  static CCCallFunc* create(CCObject* pSelectorTarget, SEL_CallFunc selector);
  // A script function; the action releases it when it dies.
  static CCCallFunc* create(int nHandler);
  virtual bool initWithTarget(CCObject* pSelectorTarget);

  virtual void execute();
  void update(float time) override;
  CCObject* copyWithZone(CCZone* pZone) override;

  CCObject* getTargetCallback() { return m_pSelectorTarget; }
  void setTargetCallback(CCObject* pSel);
  int getScriptHandler() { return m_nScriptHandler; }

 protected:
  CCObject* m_pSelectorTarget = nullptr;  // retained
  int m_nScriptHandler = 0;
  // One of these is set, by the class that was created.
  SEL_CallFunc m_pCallFunc = nullptr;
  SEL_CallFuncN m_pCallFuncN = nullptr;
  SEL_CallFuncND m_pCallFuncND = nullptr;
};

// Calls a selector with the target node (a script function gets the node).
class CCCallFuncN : public CCCallFunc {
 public:
  static CCCallFuncN* create(CCObject* pSelectorTarget, SEL_CallFuncN selector);
  static CCCallFuncN* create(int nHandler);
  void execute() override;
  CCObject* copyWithZone(CCZone* pZone) override;
};

// Calls a selector with the target node and a data pointer.
class CCCallFuncND : public CCCallFuncN {
 public:
  static CCCallFuncND* create(CCObject* pSelectorTarget, SEL_CallFuncND selector, void* d);
  void execute() override;
  CCObject* copyWithZone(CCZone* pZone) override;

 protected:
  void* m_pData = nullptr;
};

}  // namespace cocos2d
