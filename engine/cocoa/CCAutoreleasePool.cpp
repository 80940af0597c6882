// Pool draining. clear() swaps the pending list out before releasing, so a
// destructor that autoreleases another object (or deletes one that is still
// pending) never touches a list that is being walked.
#include "CCAutoreleasePool.h"

#include <algorithm>

namespace cocos2d {

CCAutoreleasePool::~CCAutoreleasePool() { clear(); }

void CCAutoreleasePool::addObject(CCObject* pObject) {
  m_managedObjects.push_back(pObject);
  ++pObject->m_uAutoReleaseCount;
}

void CCAutoreleasePool::removeObject(CCObject* pObject) {
  auto it = std::remove(m_managedObjects.begin(), m_managedObjects.end(), pObject);
  unsigned int removed = (unsigned int)(m_managedObjects.end() - it);
  m_managedObjects.erase(it, m_managedObjects.end());
  if (m_pDraining) {
    for (CCObject*& pEntry : *m_pDraining) {
      if (pEntry == pObject) {
        pEntry = nullptr;
        ++removed;
      }
    }
  }
  pObject->m_uAutoReleaseCount -= std::min(removed, pObject->m_uAutoReleaseCount);
}

void CCAutoreleasePool::clear() {
  if (m_pDraining) return;  // already draining further up the stack
  std::vector<CCObject*> draining;
  m_pDraining = &draining;
  while (!m_managedObjects.empty()) {
    draining.clear();
    draining.swap(m_managedObjects);
    for (size_t i = 0; i < draining.size(); ++i) {
      CCObject* pObject = draining[i];
      if (!pObject) continue;
      draining[i] = nullptr;
      --pObject->m_uAutoReleaseCount;
      // The last reference going away while more releases are pending is
      // an over-release; drop the later entries instead of freeing twice.
      if (pObject->retainCount() == 1 && pObject->m_uAutoReleaseCount > 0) {
        CCAssert(false, "object autoreleased more often than retained");
        for (size_t j = i + 1; j < draining.size(); ++j)
          if (draining[j] == pObject) draining[j] = nullptr;
        pObject->m_uAutoReleaseCount = 0;
      }
      pObject->release();
    }
  }
  m_pDraining = nullptr;
}

namespace {
CCPoolManager* s_pPoolManager = nullptr;
}

CCPoolManager* CCPoolManager::sharedPoolManager() {
  if (!s_pPoolManager) s_pPoolManager = new CCPoolManager();
  return s_pPoolManager;
}

void CCPoolManager::purgePoolManager() {
  CCPoolManager* pManager = s_pPoolManager;
  if (!pManager) return;
  pManager->finalize();
  s_pPoolManager = nullptr;
  delete pManager;
}

CCPoolManager::CCPoolManager() = default;

CCPoolManager::~CCPoolManager() {
  finalize();
  for (CCAutoreleasePool* pPool : m_pools) delete pPool;
}

void CCPoolManager::finalize() {
  for (CCAutoreleasePool* pPool : m_pools) pPool->clear();
}

void CCPoolManager::push() { m_pools.push_back(new CCAutoreleasePool()); }

void CCPoolManager::pop() {
  if (m_pools.empty()) return;
  m_pools.back()->clear();
  if (m_pools.size() > 1) {
    delete m_pools.back();
    m_pools.pop_back();
  }
}

void CCPoolManager::removeObject(CCObject* pObject) {
  for (auto it = m_pools.rbegin(); it != m_pools.rend(); ++it) (*it)->removeObject(pObject);
}

void CCPoolManager::addObject(CCObject* pObject) { getCurReleasePool()->addObject(pObject); }

CCAutoreleasePool* CCPoolManager::getCurReleasePool() {
  if (m_pools.empty()) push();
  return m_pools.back();
}

}  // namespace cocos2d
