// An immutable-by-convention text object for containers and scripts, with
// the engine's number conversions.
#pragma once

#include <string>

#include "CCObject.h"

namespace cocos2d {

// Wraps text and single numbers as reference-counted objects, so containers of CCObject pointers
// can hold them. Each create() hands the new object's one reference to the autorelease pool, so a
// caller that keeps the pointer has to retain it. CCString compares and copies by content, while
// the number boxes inherit identity comparison and a null copy() from CCObject.
class CCString : public CCObject {
 public:
  CCString() = default;
  explicit CCString(const char* str) : m_sString(str ? str : "") {}
  explicit CCString(const std::string& str) : m_sString(str) {}
  // The base is constructed afresh, not copied, so the new string has its own m_uID and a count of
  // one.
  CCString(const CCString& str) : CCObject(), m_sString(str.m_sString) {}

  // Only the text is taken over; the reference count, m_uID and m_nLuaID stay with this object.
  CCString& operator=(const CCString& other) {
    m_sString = other.m_sString;
    return *this;
  }

  bool initWithFormat(const char* format, ...);

  int intValue() const;
  unsigned int uintValue() const;
  float floatValue() const;
  double doubleValue() const;
  // False for empty, "0", "false" and "False"-like texts, as the engine does.
  bool boolValue() const;
  const char* getCString() const { return m_sString.c_str(); }
  unsigned int length() const { return (unsigned int)m_sString.length(); }
  // Null is replaced because std::string::compare() needs a valid pointer. The sign gives the
  // order: "a" against "b" is negative.
  int compare(const char* pStr) const { return m_sString.compare(pStr ? pStr : ""); }

  CCObject* copyWithZone(CCZone* pZone) override;
  bool isEqual(const CCObject* pObject) override;

  static CCString* create(const std::string& str);
  static CCString* createWithFormat(const char* format, ...);
  static CCString* createWithData(const unsigned char* pData, unsigned long nLen);

  std::string m_sString;
};

#define CCStringMake(str) ::cocos2d::CCString::create(str)
#define ccs CCStringMake

// Boxed numbers for containers.
class CCInteger : public CCObject {
 public:
  explicit CCInteger(int v) : m_nValue(v) {}
  int getValue() const { return m_nValue; }
  static CCInteger* create(int v) {
    CCInteger* p = new CCInteger(v);
    p->autorelease();
    return p;
  }

 private:
  // Since copy() gives null here, a copied CCDictionary shares this box with its source; there is
  // no setter through which one could alter the other's value.
  int m_nValue;
};

class CCFloat : public CCObject {
 public:
  explicit CCFloat(float v) : m_fValue(v) {}
  float getValue() const { return m_fValue; }
  static CCFloat* create(float v) {
    CCFloat* p = new CCFloat(v);
    p->autorelease();
    return p;
  }

 private:
  float m_fValue;
};

class CCDouble : public CCObject {
 public:
  explicit CCDouble(double v) : m_dValue(v) {}
  double getValue() const { return m_dValue; }
  static CCDouble* create(double v) {
    CCDouble* p = new CCDouble(v);
    p->autorelease();
    return p;
  }

 private:
  double m_dValue;
};

class CCBool : public CCObject {
 public:
  explicit CCBool(bool v) : m_bValue(v) {}
  bool getValue() const { return m_bValue; }
  static CCBool* create(bool v) {
    CCBool* p = new CCBool(v);
    p->autorelease();
    return p;
  }

 private:
  bool m_bValue;
};

}  // namespace cocos2d
