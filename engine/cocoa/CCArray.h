// An ordered list of retained objects. Elements are retained on insertion
// and released on removal; indexes past the end answer null rather than
// reading outside the list.
#pragma once

#include <vector>

#include "CCObject.h"

namespace cocos2d {

class CCArray : public CCObject {
 public:
  ~CCArray() override;

  static CCArray* create();
  // A null-terminated list of objects.
  static CCArray* create(CCObject* pObject, ...);
  static CCArray* createWithObject(CCObject* pObject);
  static CCArray* createWithArray(CCArray* otherArray);
  static CCArray* createWithCapacity(unsigned int capacity);

  bool init();
  bool initWithObject(CCObject* pObject);
  bool initWithObjects(CCObject* pObject, ...);
  bool initWithCapacity(unsigned int capacity);
  bool initWithArray(CCArray* otherArray);

  unsigned int count() const { return (unsigned int)m_data.size(); }
  unsigned int capacity() const { return (unsigned int)m_data.capacity(); }
  // Index of the object, or UINT_MAX when absent.
  unsigned int indexOfObject(CCObject* object) const;
  CCObject* objectAtIndex(unsigned int index) const { return index < m_data.size() ? m_data[index] : nullptr; }
  CCObject* lastObject() const { return m_data.empty() ? nullptr : m_data.back(); }
  CCObject* randomObject() const;
  bool containsObject(CCObject* object) const;
  bool isEqualToArray(CCArray* pOtherArray);

  void addObject(CCObject* object);
  void addObjectsFromArray(CCArray* otherArray);
  // Inserts before index; an index past the end appends.
  void insertObject(CCObject* object, unsigned int index);

  void removeLastObject(bool bReleaseObj = true);
  void removeObject(CCObject* object, bool bReleaseObj = true);
  void removeObjectAtIndex(unsigned int index, bool bReleaseObj = true);
  void removeObjectsInArray(CCArray* otherArray);
  void removeAllObjects();
  // Removes by moving the last element into the hole (order not kept).
  void fastRemoveObject(CCObject* object);
  void fastRemoveObjectAtIndex(unsigned int index);

  void exchangeObject(CCObject* object1, CCObject* object2);
  void exchangeObjectAtIndex(unsigned int index1, unsigned int index2);
  void replaceObjectAtIndex(unsigned int uIndex, CCObject* pObject, bool bReleaseObject = true);
  void reverseObjects();
  void reduceMemoryFootprint() { m_data.shrink_to_fit(); }

  CCObject* copyWithZone(CCZone* pZone) override;

  // Direct access for sorting and iteration by the engine's own classes.
  std::vector<CCObject*>& data() { return m_data; }

 private:
  std::vector<CCObject*> m_data;
};

// Iterates by index, so the loop stays inside the array even when the body
// removes elements (it may then skip one, as the engine's loop does).
#define CCARRAY_FOREACH(__array__, __object__)                                                              \
  if ((__array__) && (__array__)->count() > 0)                                                              \
    for (unsigned int __idx__ = 0;                                                                          \
         __idx__ < (__array__)->count() && (((__object__) = (__array__)->objectAtIndex(__idx__)), true);  \
         ++__idx__)

#define CCARRAY_FOREACH_REVERSE(__array__, __object__)                                           \
  if ((__array__) && (__array__)->count() > 0)                                                   \
    for (unsigned int __ridx__ = (__array__)->count();                                           \
         (__ridx__ = (__ridx__ < (__array__)->count() ? __ridx__ : (__array__)->count())) > 0 && \
         (((__object__) = (__array__)->objectAtIndex(__ridx__ - 1)), true);                       \
         --__ridx__)

}  // namespace cocos2d
