// CCSet over std::set of retained pointers.
#include "CCSet.h"

namespace cocos2d {

// Keeps one reference per member: a copied set retains what it takes over, and duplicate adds do
// not count twice.
CCSet::CCSet(const CCSet& rSetObject) : CCObject(), m_set(rSetObject.m_set) {
  for (CCObject* p : m_set) p->retain();
}

CCSet::~CCSet() { removeAllObjects(); }

CCSet* CCSet::create() {
  CCSet* pRet = new CCSet();
  pRet->autorelease();
  return pRet;
}

CCSet* CCSet::copy() { return new CCSet(*this); }

void CCSet::addObject(CCObject* pObject) {
  if (!pObject) return;
  if (m_set.insert(pObject).second) pObject->retain();
}

// erase() returns 0 for an object not in the set, null included, so only members are released.
void CCSet::removeObject(CCObject* pObject) {
  if (m_set.erase(pObject)) pObject->release();
}

void CCSet::removeAllObjects() {
  std::set<CCObject*> old;
  // Emptied first, so a destructor run by release() finds no stale members.
  old.swap(m_set);
  for (CCObject* p : old) p->release();
}

}  // namespace cocos2d
