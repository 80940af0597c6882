// An unordered set of retained objects (touch sets are CCSets).
#pragma once

#include <set>

#include "CCObject.h"

namespace cocos2d {

// Holds each object once, with one reference while it is a member; iteration follows pointer
// order, not insertion order.
typedef std::set<CCObject*>::iterator CCSetIterator;

class CCSet : public CCObject {
 public:
  CCSet() = default;
  CCSet(const CCSet& rSetObject);
  ~CCSet() override;

  static CCSet* create();

  // The caller owns the result's one reference, which has not been autoreleased.
  CCSet* copy();
  CCSet* mutableCopy() { return copy(); }
  int count() const { return (int)m_set.size(); }
  void addObject(CCObject* pObject);
  void removeObject(CCObject* pObject);
  void removeAllObjects();
  bool containsObject(CCObject* pObject) const { return m_set.count(pObject) != 0; }
  CCSetIterator begin() { return m_set.begin(); }
  CCSetIterator end() { return m_set.end(); }
  // Returns the member that sorts first by address, without an extra reference.
  CCObject* anyObject() { return m_set.empty() ? nullptr : *m_set.begin(); }

 private:
  std::set<CCObject*> m_set;
};

}  // namespace cocos2d
