// The reference-counted base of every engine object. An object starts with
// one reference owned by its creator; autorelease() hands that reference to
// the current autorelease pool, which the director drains once per pass.
// m_nLuaID links the object to its script-side user datum so the script
// engine can forget it when the object dies.
#pragma once

#include "ccMacros.h"

namespace cocos2d {

class CCObject;
class CCNode;
class CCEvent;
class CCZone;

// Objects that can be copied through copy()/copyWithZone().
class CCCopying {
 public:
  virtual ~CCCopying() = default;
  virtual CCObject* copyWithZone(CCZone* pZone);
};

class CCObject : public CCCopying {
 public:
  // Unique per object, for the script binding's user-datum table.
  unsigned int m_uID;
  // Non-zero once the script side holds a user datum for this object.
  int m_nLuaID;

 protected:
  unsigned int m_uReference;
  // How many pending pool releases this object has.
  unsigned int m_uAutoReleaseCount;

 public:
  CCObject();
  virtual ~CCObject();

  void release();
  void retain();
  CCObject* autorelease();
  CCObject* copy();
  bool isSingleReference() const { return m_uReference == 1; }
  unsigned int retainCount() const { return m_uReference; }
  virtual bool isEqual(const CCObject* pObject) { return this == pObject; }
  virtual void update(float dt) { CC_UNUSED_PARAM(dt); }

  friend class CCAutoreleasePool;
};

// Plain zone object kept for the copyWithZone() signature.
class CCZone {
 public:
  explicit CCZone(CCObject* pObject = nullptr) : m_pCopyObject(pObject) {}
  CCObject* m_pCopyObject;
};

typedef void (CCObject::*SEL_SCHEDULE)(float);
typedef void (CCObject::*SEL_CallFunc)();
typedef void (CCObject::*SEL_CallFuncN)(CCNode*);
typedef void (CCObject::*SEL_CallFuncND)(CCNode*, void*);
typedef void (CCObject::*SEL_CallFuncO)(CCObject*);
typedef void (CCObject::*SEL_MenuHandler)(CCObject*);
typedef void (CCObject::*SEL_EventHandler)(CCEvent*);
typedef int (CCObject::*SEL_Compare)(CCObject*);

#define schedule_selector(_SELECTOR) (::cocos2d::SEL_SCHEDULE)(&_SELECTOR)
#define callfunc_selector(_SELECTOR) (::cocos2d::SEL_CallFunc)(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) (::cocos2d::SEL_CallFuncN)(&_SELECTOR)
#define callfuncND_selector(_SELECTOR) (::cocos2d::SEL_CallFuncND)(&_SELECTOR)
#define callfuncO_selector(_SELECTOR) (::cocos2d::SEL_CallFuncO)(&_SELECTOR)
#define menu_selector(_SELECTOR) (::cocos2d::SEL_MenuHandler)(&_SELECTOR)
#define event_selector(_SELECTOR) (::cocos2d::SEL_EventHandler)(&_SELECTOR)
#define compare_selector(_SELECTOR) (::cocos2d::SEL_Compare)(&_SELECTOR)

}  // namespace cocos2d
