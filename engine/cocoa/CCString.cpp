// CCString formatting and conversions. Formatting measures first, so texts
// of any length are formatted whole.
#include "CCString.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace cocos2d {

namespace {
// Formats text for the printf-style functions and converts text to numbers and flags. formatV()
// runs vsnprintf twice: the first pass only counts, on a copy of the argument list because a list
// cannot be read twice, and the second writes. For "%d" with 42 the count is 2 and the buffer 3,
// leaving room for the terminator. A null format or a failed count gives an empty string.
std::string formatV(const char* format, va_list args) {
  if (!format) return std::string();
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  std::vector<char> buf((size_t)n + 1);
  std::vsnprintf(buf.data(), buf.size(), format, args);
  return std::string(buf.data(), (size_t)n);
}
}  // namespace

bool CCString::initWithFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The result is complete before the assignment, so an argument may point into this object's own
  // text.
  m_sString = formatV(format, args);
  va_end(args);
  return true;
}

// atoi reads the leading number and ignores the rest: "12px" gives 12 and "px" gives 0.
int CCString::intValue() const { return m_sString.empty() ? 0 : std::atoi(m_sString.c_str()); }
unsigned int CCString::uintValue() const { return m_sString.empty() ? 0 : (unsigned int)std::atoi(m_sString.c_str()); }
float CCString::floatValue() const { return m_sString.empty() ? 0.f : (float)std::atof(m_sString.c_str()); }
double CCString::doubleValue() const { return m_sString.empty() ? 0.0 : std::atof(m_sString.c_str()); }

bool CCString::boolValue() const {
  if (m_sString.empty()) return false;
  // The match is exact, so "0.0" and "no" count as true.
  return m_sString != "0" && m_sString != "false";
}

CCObject* CCString::copyWithZone(CCZone* pZone) { return new CCString(m_sString); }

bool CCString::isEqual(const CCObject* pObject) {
  const CCString* pStr = dynamic_cast<const CCString*>(pObject);
  return pStr && pStr->m_sString == m_sString;
}

CCString* CCString::create(const std::string& str) {
  CCString* pRet = new CCString(str);
  pRet->autorelease();
  return pRet;
}

CCString* CCString::createWithFormat(const char* format, ...) {
  CCString* pRet = create("");
  va_list args;
  va_start(args, format);
  pRet->m_sString = formatV(format, args);
  va_end(args);
  return pRet;
}

CCString* CCString::createWithData(const unsigned char* pData, unsigned long nLen) {
  if (!pData) return create("");
  // Takes exactly nLen bytes, so zero bytes stay in the text and count in length().
  return create(std::string(reinterpret_cast<const char*>(pData), nLen));
}

}  // namespace cocos2d
