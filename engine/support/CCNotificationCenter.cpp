// Removals during a post only mark the entry, so the walk over the list
// stays valid; marked entries are dropped once no post is running.
#include "CCNotificationCenter.h"

#include <algorithm>

namespace cocos2d {

namespace {
// Keeps observers in one vector in registration order and calls the matching ones by index when a
// name is posted. A depth counter tells whether any post is running, nested ones included; removal
// always marks entries, and they are erased only at depth zero, because erasing shifts the indices
// a running post relies on.
CCNotificationCenter* s_sharedCenter = nullptr;
int s_postDepth = 0;
}  // namespace

CCNotificationCenter* CCNotificationCenter::sharedNotificationCenter() {
  if (!s_sharedCenter) s_sharedCenter = new CCNotificationCenter();
  return s_sharedCenter;
}

void CCNotificationCenter::purgeNotificationCenter() { CC_SAFE_RELEASE_NULL(s_sharedCenter); }

void CCNotificationCenter::addObserver(CCObject* target, SEL_CallFuncO selector, const char* name, CCObject* obj) {
  if (!target || !selector || !name) return;
  for (const Observer& o : m_observers) {
    // Entries marked as removed do not count, so a target can remove itself and register again
    // within one post. The object is not compared: a repeat with another object is dropped and the
    // first one stands.
    if (!o.removed && o.target == target && o.selector == selector && o.name == name) return;
  }
  m_observers.push_back({target, selector, name, obj, false});
}

void CCNotificationCenter::removeObserver(CCObject* target, const char* name) {
  if (!name) return;
  for (Observer& o : m_observers) {
    if (o.target == target && o.name == name) o.removed = true;
  }
  if (s_postDepth == 0)
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(), [](const Observer& o) { return o.removed; }),
                      m_observers.end());
}

int CCNotificationCenter::removeAllObservers(CCObject* target) {
  int count = 0;
  for (Observer& o : m_observers) {
    if (o.target == target && !o.removed) {
      o.removed = true;
      ++count;
    }
  }
  if (s_postDepth == 0)
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(), [](const Observer& o) { return o.removed; }),
                      m_observers.end());
  return count;
}

void CCNotificationCenter::postNotification(const char* name, CCObject* object) {
  if (!name) return;
  // Holds the center for the length of the post, since a selector may purge it.
  retain();
  ++s_postDepth;
  // Observers added during the post hear the next one.
  const size_t count = m_observers.size();
  for (size_t i = 0; i < count; ++i) {
    // A copy, because a selector that adds an observer can reallocate the vector. It is taken at
    // each step, so a removal made by an earlier selector is seen here.
    const Observer o = m_observers[i];
    if (o.removed || o.name != name || (o.object && o.object != object)) continue;
    (o.target->*o.selector)(object);
  }
  // A post made from within a selector only brings the depth from 2 to 1 and leaves the erasing to
  // the outer one.
  if (--s_postDepth == 0)
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(), [](const Observer& o) { return o.removed; }),
                      m_observers.end());
  release();
}

}  // namespace cocos2d
