// A map from keys to retained objects. A dictionary uses either integer or
// text keys, fixed by its first insertion; entries keep insertion order so
// iteration and allKeys() are stable.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "CCArray.h"
#include "CCString.h"

namespace cocos2d {

class CCDictionary;

class CCDictElement {
 public:
  const char* getStrKey() const { return m_strKey.c_str(); }
  intptr_t getIntKey() const { return m_iKey; }
  CCObject* getObject() const { return m_pObject; }

 private:
  CCDictElement(const std::string& key, CCObject* pObject) : m_strKey(key), m_iKey(0), m_pObject(pObject) {}
  CCDictElement(intptr_t iKey, CCObject* pObject) : m_iKey(iKey), m_pObject(pObject) {}

  std::string m_strKey;
  intptr_t m_iKey;
  CCObject* m_pObject;

  friend class CCDictionary;
};

class CCDictionary : public CCObject {
 public:
  enum CCDictType { kCCDictUnknown = 0, kCCDictStr, kCCDictInt };

  CCDictionary() = default;
  ~CCDictionary() override;

  static CCDictionary* create();
  static CCDictionary* createWithDictionary(CCDictionary* srcDict);

  unsigned int count() const { return (unsigned int)m_elements.size(); }
  // Keys as CCString (text keys) or CCInteger (integer keys).
  CCArray* allKeys();
  CCArray* allKeysForObject(CCObject* object);

  CCObject* objectForKey(const std::string& key);
  CCObject* objectForKey(intptr_t key);
  // The CCString under the key, or an empty CCString when absent.
  const CCString* valueForKey(const std::string& key);
  const CCString* valueForKey(intptr_t key);

  void setObject(CCObject* pObject, const std::string& key);
  void setObject(CCObject* pObject, intptr_t key);
  void removeObjectForKey(const std::string& key);
  void removeObjectForKey(intptr_t key);
  void removeObjectsForKeys(CCArray* pKeyArray);
  void removeObjectForElememt(CCDictElement* pElement);
  void removeAllObjects();
  CCObject* randomObject();

  CCObject* copyWithZone(CCZone* pZone) override;

  // Insertion-ordered elements for CCDICT_FOREACH.
  const std::vector<CCDictElement*>& elements() const { return m_elements; }

  CCDictType m_eDictType = kCCDictUnknown;

 private:
  bool acceptKeyType(CCDictType type);
  void insertElement(CCDictElement* pElement);
  void eraseElement(CCDictElement* pElement);

  std::vector<CCDictElement*> m_elements;
  std::unordered_map<std::string, CCDictElement*> m_strIndex;
  std::unordered_map<intptr_t, CCDictElement*> m_intIndex;
};

#define CCDICT_FOREACH(__dict__, __el__)                                                   \
  if ((__dict__) && (__dict__)->count() > 0)                                               \
    for (size_t __didx__ = 0; __didx__ < (__dict__)->elements().size() &&                  \
                              (((__el__) = (__dict__)->elements()[__didx__]), true);       \
         ++__didx__)

}  // namespace cocos2d
