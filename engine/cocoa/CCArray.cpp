// CCArray over a std::vector of retained pointers.
#include "CCArray.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdlib>

namespace cocos2d {

// Keeps objects in order in a vector and holds one reference for each entry, so an object added
// twice is retained twice. The static creators return autoreleased arrays, which a caller must
// retain to keep, and the init methods empty the array before filling it. Lookups compare
// pointers, and the removals by object find an index first and then remove by index. Removals take
// entries out of the vector before releasing them, so a destructor that runs then no longer finds
// its object in that slot.
CCArray::~CCArray() { removeAllObjects(); }

CCArray* CCArray::create() {
  CCArray* pArray = new CCArray();
  pArray->autorelease();
  return pArray;
}

CCArray* CCArray::create(CCObject* pObject, ...) {
  CCArray* pArray = create();
  va_list args;
  va_start(args, pObject);
  // The test comes before each va_arg, so a null first argument gives an empty array and reading
  // stops at the terminating null.
  for (CCObject* p = pObject; p; p = va_arg(args, CCObject*)) pArray->addObject(p);
  va_end(args);
  return pArray;
}

CCArray* CCArray::createWithObject(CCObject* pObject) {
  CCArray* pArray = create();
  pArray->addObject(pObject);
  return pArray;
}

CCArray* CCArray::createWithArray(CCArray* otherArray) {
  CCArray* pArray = create();
  pArray->addObjectsFromArray(otherArray);
  return pArray;
}

CCArray* CCArray::createWithCapacity(unsigned int capacity) {
  CCArray* pArray = create();
  pArray->initWithCapacity(capacity);
  return pArray;
}

bool CCArray::init() { return initWithCapacity(1); }

bool CCArray::initWithObject(CCObject* pObject) {
  removeAllObjects();
  addObject(pObject);
  return true;
}

bool CCArray::initWithObjects(CCObject* pObject, ...) {
  removeAllObjects();
  va_list args;
  va_start(args, pObject);
  for (CCObject* p = pObject; p; p = va_arg(args, CCObject*)) addObject(p);
  va_end(args);
  return true;
}

bool CCArray::initWithCapacity(unsigned int capacity) {
  removeAllObjects();
  // Reserves storage only; count() stays 0.
  m_data.reserve(capacity);
  return true;
}

bool CCArray::initWithArray(CCArray* otherArray) {
  removeAllObjects();
  addObjectsFromArray(otherArray);
  return true;
}

// A linear search that answers the first match when the object is present more than once.
unsigned int CCArray::indexOfObject(CCObject* object) const {
  auto it = std::find(m_data.begin(), m_data.end(), object);
  return it == m_data.end() ? UINT_MAX : (unsigned int)(it - m_data.begin());
}

CCObject* CCArray::randomObject() const {
  // Also keeps the modulo below from dividing by zero.
  if (m_data.empty()) return nullptr;
  return m_data[(size_t)(std::rand() % m_data.size())];
}

bool CCArray::containsObject(CCObject* object) const { return indexOfObject(object) != UINT_MAX; }

// Order matters: elements are compared pairwise with isEqual, so distinct objects can match. The
// count check keeps the index valid in both arrays.
bool CCArray::isEqualToArray(CCArray* pOtherArray) {
  if (!pOtherArray || pOtherArray->count() != count()) return false;
  for (unsigned int i = 0; i < count(); ++i)
    if (!m_data[i]->isEqual(pOtherArray->m_data[i])) return false;
  return true;
}

void CCArray::addObject(CCObject* object) {
  CCAssert(object, "cannot add a null object to an array");
  if (!object) return;
  object->retain();
  m_data.push_back(object);
}

void CCArray::addObjectsFromArray(CCArray* otherArray) {
  if (!otherArray || otherArray == this) {
    if (otherArray) {
      // Appending to the vector being walked could move its storage and break the iteration, so
      // adding an array to itself works from a copy: [A, B] becomes [A, B, A, B].
      std::vector<CCObject*> copy = m_data;
      for (CCObject* p : copy) addObject(p);
    }
    return;
  }
  for (CCObject* p : otherArray->m_data) addObject(p);
}

void CCArray::insertObject(CCObject* object, unsigned int index) {
  CCAssert(object, "cannot insert a null object into an array");
  if (!object) return;
  object->retain();
  if (index > m_data.size()) index = (unsigned int)m_data.size();
  m_data.insert(m_data.begin() + index, object);
}

void CCArray::removeLastObject(bool bReleaseObj) {
  // On an empty array count() - 1 would wrap to the largest unsigned value.
  if (m_data.empty()) return;
  removeObjectAtIndex(count() - 1, bReleaseObj);
}

void CCArray::removeObject(CCObject* object, bool bReleaseObj) {
  unsigned int index = indexOfObject(object);
  if (index != UINT_MAX) removeObjectAtIndex(index, bReleaseObj);
}

void CCArray::removeObjectAtIndex(unsigned int index, bool bReleaseObj) {
  if (index >= m_data.size()) return;
  CCObject* pObject = m_data[index];
  m_data.erase(m_data.begin() + index);
  // With bReleaseObj false the array's reference is not dropped, and the caller has to account for
  // it.
  if (bReleaseObj) pObject->release();
}

void CCArray::removeObjectsInArray(CCArray* otherArray) {
  if (!otherArray) return;
  // The copy lets otherArray be this array. Each entry removes one occurrence only: [A, A, B]
  // without [A] leaves [A, B].
  std::vector<CCObject*> toRemove = otherArray->m_data;
  for (CCObject* p : toRemove) removeObject(p);
}

void CCArray::removeAllObjects() {
  std::vector<CCObject*> old;
  // Swapping first means a destructor run by release() sees this array already empty and cannot
  // disturb the walk.
  old.swap(m_data);
  for (CCObject* p : old) p->release();
}

void CCArray::fastRemoveObject(CCObject* object) {
  unsigned int index = indexOfObject(object);
  if (index != UINT_MAX) fastRemoveObjectAtIndex(index);
}

void CCArray::fastRemoveObjectAtIndex(unsigned int index) {
  if (index >= m_data.size()) return;
  CCObject* pObject = m_data[index];
  // Avoids shifting the tail: removing index 1 from [A, B, C, D] leaves [A, D, C]. For the last
  // index this is a harmless self-assignment.
  m_data[index] = m_data.back();
  m_data.pop_back();
  pObject->release();
}

void CCArray::exchangeObject(CCObject* object1, CCObject* object2) {
  unsigned int index1 = indexOfObject(object1);
  unsigned int index2 = indexOfObject(object2);
  if (index1 == UINT_MAX || index2 == UINT_MAX) return;
  exchangeObjectAtIndex(index1, index2);
}

void CCArray::exchangeObjectAtIndex(unsigned int index1, unsigned int index2) {
  if (index1 >= m_data.size() || index2 >= m_data.size()) return;
  // Both objects stay in the array, so no reference counts change.
  std::swap(m_data[index1], m_data[index2]);
}

void CCArray::replaceObjectAtIndex(unsigned int uIndex, CCObject* pObject, bool bReleaseObject) {
  if (!pObject || uIndex >= m_data.size()) return;
  // Retaining before the release below keeps the object alive when it replaces itself.
  pObject->retain();
  CCObject* pOld = m_data[uIndex];
  m_data[uIndex] = pObject;
  if (bReleaseObject) pOld->release();
}

void CCArray::reverseObjects() { std::reverse(m_data.begin(), m_data.end()); }

CCObject* CCArray::copyWithZone(CCZone* pZone) {
  CCArray* pArray = new CCArray();
  pArray->m_data.reserve(m_data.size());
  for (CCObject* p : m_data) {
    CCObject* pCopy = p->copy();
    if (!pCopy) {
      pCopy = p;  // not copyable: share it
      pCopy->retain();
    }
    pArray->addObject(pCopy);
    // addObject took its own reference, so this drops the one from copy() or from the retain
    // above, leaving the new array as holder.
    pCopy->release();
  }
  return pArray;
}

}  // namespace cocos2d
