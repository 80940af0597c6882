// CCDictionary: an insertion-ordered element list plus a hash index per key
// kind. A key of the other kind than the dictionary's is refused with an
// assertion report instead of corrupting the index.
#include "CCDictionary.h"

#include <algorithm>
#include <cstdlib>

namespace cocos2d {

// Stores each entry as one heap CCDictElement that both the ordered list and one of the hash
// indexes point to, so inserts and removals must update the two together. setObject() checks the
// key kind, then swaps the value in place or passes a new element to insertElement(); keyed
// removals find the element and pass it to eraseElement(). The dictionary owns its elements and
// one reference to each value. That reference is dropped last, because a release can run a
// destructor that calls back here.
CCDictionary::~CCDictionary() { removeAllObjects(); }

CCDictionary* CCDictionary::create() {
  CCDictionary* pRet = new CCDictionary();
  pRet->autorelease();
  return pRet;
}

// Goes through copyWithZone(), so values that can be copied are duplicated, not shared.
CCDictionary* CCDictionary::createWithDictionary(CCDictionary* srcDict) {
  if (!srcDict) return create();
  CCDictionary* pRet = static_cast<CCDictionary*>(srcDict->copy());
  pRet->autorelease();
  return pRet;
}

// setObject() calls this before it touches an index. The first call settles the kind; a later
// mismatch returns false and the caller drops the insert.
bool CCDictionary::acceptKeyType(CCDictType type) {
  if (m_eDictType == kCCDictUnknown) m_eDictType = type;
  CCAssert(m_eDictType == type, "a dictionary holds either text keys or integer keys");
  return m_eDictType == type;
}

CCArray* CCDictionary::allKeys() {
  CCArray* pArray = CCArray::createWithCapacity(count());
  for (CCDictElement* pElement : m_elements) {
    if (m_eDictType == kCCDictStr)
      pArray->addObject(CCString::create(pElement->m_strKey));
    else
      pArray->addObject(CCInteger::create((int)pElement->m_iKey));
  }
  return pArray;
}

// Compares pointers, not isEqual(), so an equal but separate CCString does not match.
CCArray* CCDictionary::allKeysForObject(CCObject* object) {
  CCArray* pArray = CCArray::create();
  for (CCDictElement* pElement : m_elements) {
    if (pElement->m_pObject != object) continue;
    if (m_eDictType == kCCDictStr)
      pArray->addObject(CCString::create(pElement->m_strKey));
    else
      pArray->addObject(CCInteger::create((int)pElement->m_iKey));
  }
  return pArray;
}

CCObject* CCDictionary::objectForKey(const std::string& key) {
  if (m_eDictType != kCCDictStr) return nullptr;
  auto it = m_strIndex.find(key);
  return it == m_strIndex.end() ? nullptr : it->second->m_pObject;
}

CCObject* CCDictionary::objectForKey(intptr_t key) {
  if (m_eDictType != kCCDictInt) return nullptr;
  auto it = m_intIndex.find(key);
  return it == m_intIndex.end() ? nullptr : it->second->m_pObject;
}

// A missing key, a key of the other kind and a value that is not a CCString all end in the
// fallback, so the result is not null.
const CCString* CCDictionary::valueForKey(const std::string& key) {
  CCString* pStr = dynamic_cast<CCString*>(objectForKey(key));
  return pStr ? pStr : CCString::create("");
}

const CCString* CCDictionary::valueForKey(intptr_t key) {
  CCString* pStr = dynamic_cast<CCString*>(objectForKey(key));
  return pStr ? pStr : CCString::create("");
}

void CCDictionary::insertElement(CCDictElement* pElement) {
  pElement->m_pObject->retain();
  m_elements.push_back(pElement);
  if (m_eDictType == kCCDictStr)
    m_strIndex[pElement->m_strKey] = pElement;
  else
    m_intIndex[pElement->m_iKey] = pElement;
}

void CCDictionary::eraseElement(CCDictElement* pElement) {
  // Linear search, so a removal takes longer as the dictionary grows. The element must be in the
  // list, since erasing end() is undefined.
  m_elements.erase(std::find(m_elements.begin(), m_elements.end(), pElement));
  if (m_eDictType == kCCDictStr)
    m_strIndex.erase(pElement->m_strKey);
  else
    m_intIndex.erase(pElement->m_iKey);
  // The index erase above reads the key inside the element, so the delete has to come after it.
  CCObject* pObject = pElement->m_pObject;
  delete pElement;
  pObject->release();
}

void CCDictionary::setObject(CCObject* pObject, const std::string& key) {
  // A null object returns before acceptKeyType(), so it does not fix the key kind.
  if (!pObject || !acceptKeyType(kCCDictStr)) return;
  auto it = m_strIndex.find(key);
  if (it != m_strIndex.end()) {
    if (it->second->m_pObject == pObject) return;
    // Retained before the old value is released, in case the old value holds the last reference to
    // the new one. The entry keeps its place in the list.
    pObject->retain();
    CCObject* pOld = it->second->m_pObject;
    it->second->m_pObject = pObject;
    pOld->release();
    return;
  }
  insertElement(new CCDictElement(key, pObject));
}

void CCDictionary::setObject(CCObject* pObject, intptr_t key) {
  if (!pObject || !acceptKeyType(kCCDictInt)) return;
  auto it = m_intIndex.find(key);
  if (it != m_intIndex.end()) {
    if (it->second->m_pObject == pObject) return;
    pObject->retain();
    CCObject* pOld = it->second->m_pObject;
    it->second->m_pObject = pObject;
    pOld->release();
    return;
  }
  insertElement(new CCDictElement(key, pObject));
}

void CCDictionary::removeObjectForKey(const std::string& key) {
  if (m_eDictType != kCCDictStr) return;
  auto it = m_strIndex.find(key);
  if (it != m_strIndex.end()) eraseElement(it->second);
}

void CCDictionary::removeObjectForKey(intptr_t key) {
  if (m_eDictType != kCCDictInt) return;
  auto it = m_intIndex.find(key);
  if (it != m_intIndex.end()) eraseElement(it->second);
}

void CCDictionary::removeObjectsForKeys(CCArray* pKeyArray) {
  CCObject* pKey = nullptr;
  CCARRAY_FOREACH(pKeyArray, pKey) {
    if (CCString* pStr = dynamic_cast<CCString*>(pKey))
      removeObjectForKey(pStr->m_sString);
    else if (CCInteger* pInt = dynamic_cast<CCInteger*>(pKey))
      removeObjectForKey((intptr_t)pInt->getValue());
  }
}

void CCDictionary::removeObjectForElememt(CCDictElement* pElement) {
  if (!pElement || std::find(m_elements.begin(), m_elements.end(), pElement) == m_elements.end()) return;
  eraseElement(pElement);
}

void CCDictionary::removeAllObjects() {
  std::vector<CCDictElement*> old;
  // Emptied before the first release, so a destructor that calls back finds no entries.
  // m_eDictType is left alone, so the key kind survives a clear.
  old.swap(m_elements);
  m_strIndex.clear();
  m_intIndex.clear();
  for (CCDictElement* pElement : old) {
    CCObject* pObject = pElement->m_pObject;
    delete pElement;
    pObject->release();
  }
}

CCObject* CCDictionary::randomObject() {
  if (m_elements.empty()) return nullptr;
  return m_elements[(size_t)std::rand() % m_elements.size()]->m_pObject;
}

CCObject* CCDictionary::copyWithZone(CCZone* pZone) {
  CCDictionary* pNew = new CCDictionary();
  pNew->m_eDictType = m_eDictType;
  for (CCDictElement* pElement : m_elements) {
    CCObject* pCopy = pElement->m_pObject->copy();
    if (!pCopy) {
      pCopy = pElement->m_pObject;  // not copyable: share it
      pCopy->retain();
    }
    if (m_eDictType == kCCDictStr)
      pNew->setObject(pCopy, pElement->m_strKey);
    else
      pNew->setObject(pCopy, pElement->m_iKey);
    // Drops the local reference: a fresh copy starts at 1, setObject() makes it 2, and this leaves
    // 1 for the new dictionary.
    pCopy->release();
  }
  return pNew;
}

}  // namespace cocos2d
