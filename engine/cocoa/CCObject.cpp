// Reference counting of CCObject. The destructor tells the script engine
// about objects the scripts know, and takes an object that is deleted
// directly out of the pool so the pool never releases freed memory.
#include "CCObject.h"

#include "CCAutoreleasePool.h"
#include "CCScriptSupport.h"

namespace cocos2d {

namespace {
unsigned int s_uNextObjectID = 0;
}

CCObject* CCCopying::copyWithZone(CCZone* pZone) {
  CC_UNUSED_PARAM(pZone);
  // Classes that cannot be copied answer null; callers fall back to sharing.
  return nullptr;
}

CCObject::CCObject() : m_uID(++s_uNextObjectID), m_nLuaID(0), m_uReference(1), m_uAutoReleaseCount(0) {}

CCObject::~CCObject() {
  if (m_uAutoReleaseCount > 0) CCPoolManager::sharedPoolManager()->removeObject(this);
  if (m_nLuaID) {
    CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    if (pEngine) pEngine->removeScriptObjectByCCObject(this);
  }
}

void CCObject::release() {
  CCAssert(m_uReference > 0, "reference count should be greater than 0");
  if (m_uReference == 0) return;
  --m_uReference;
  if (m_uReference == 0) delete this;
}

void CCObject::retain() {
  CCAssert(m_uReference > 0, "reference count should be greater than 0");
  ++m_uReference;
}

CCObject* CCObject::autorelease() {
  CCPoolManager::sharedPoolManager()->addObject(this);
  return this;
}

CCObject* CCObject::copy() { return copyWithZone(nullptr); }

}  // namespace cocos2d
