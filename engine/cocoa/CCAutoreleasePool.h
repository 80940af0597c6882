// Autorelease pools. Each pool releases its objects once when it is
// cleared; the pool manager keeps a stack of pools whose bottom pool lives
// for the whole program and is cleared by the director on every pass.
#pragma once

#include <vector>

#include "CCObject.h"

namespace cocos2d {

class CCAutoreleasePool : public CCObject {
 public:
  CCAutoreleasePool() = default;
  ~CCAutoreleasePool() override;

  void addObject(CCObject* pObject);
  // Forgets every pending release of pObject without releasing it.
  void removeObject(CCObject* pObject);
  // Releases each object once per autorelease() call it received. Objects
  // autoreleased while the pool drains are released in the same call.
  void clear();
  unsigned int count() const { return (unsigned int)m_managedObjects.size(); }

 private:
  std::vector<CCObject*> m_managedObjects;
  // The list being released by clear(), so removeObject() can reach it.
  std::vector<CCObject*>* m_pDraining = nullptr;
};

class CCPoolManager {
 public:
  static CCPoolManager* sharedPoolManager();
  static void purgePoolManager();

  CCPoolManager();
  ~CCPoolManager();

  void finalize();
  void push();
  // Clears the current pool; removes it unless it is the bottom pool.
  void pop();
  void removeObject(CCObject* pObject);
  void addObject(CCObject* pObject);
  CCAutoreleasePool* getCurReleasePool();

 private:
  std::vector<CCAutoreleasePool*> m_pools;
};

}  // namespace cocos2d
