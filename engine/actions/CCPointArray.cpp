/*
 * Keeps the points in one vector and makes every index fit it: reads and inserts clamp, while
 * replace and remove skip an index past the end. Reversal comes in two forms, one building a new
 * array and one changing this one in place.
 */
#include "CCPointArray.h"

#include <algorithm>

namespace cocos2d {

CCPointArray* CCPointArray::create(unsigned int capacity) {
  CCPointArray* array = new CCPointArray();
  if (array->initWithCapacity(capacity)) {
    array->autorelease();
    return array;
  }
  delete array;
  return nullptr;
}

bool CCPointArray::initWithCapacity(unsigned int capacity) {
  // A script may ask for any capacity; reserving is only a hint, so a huge
  // request must not turn into a huge allocation.
  m_points.reserve(std::min(capacity, 4096u));
  return true;
}

void CCPointArray::addControlPoint(CCPoint controlPoint) { m_points.push_back(controlPoint); }

void CCPointArray::insertControlPoint(CCPoint& controlPoint, unsigned int index) {
  const size_t at = std::min<size_t>(index, m_points.size());
  m_points.insert(m_points.begin() + at, controlPoint);
}

void CCPointArray::replaceControlPoint(CCPoint& controlPoint, unsigned int index) {
  if (index < m_points.size()) m_points[index] = controlPoint;
}

CCPoint CCPointArray::getControlPointAtIndex(unsigned int index) {
  if (m_points.empty()) return CCPoint(0, 0);
  // With 3 points, index 7 reads element 2. The empty case has to return first, since size() - 1
  // would wrap around on an unsigned zero.
  return m_points[std::min<size_t>(index, m_points.size() - 1)];
}

void CCPointArray::removeControlPointAtIndex(unsigned int index) {
  if (index < m_points.size()) m_points.erase(m_points.begin() + index);
}

CCPointArray* CCPointArray::reverse() {
  CCPointArray* reversed = CCPointArray::create(count());
  reversed->m_points.assign(m_points.rbegin(), m_points.rend());
  return reversed;
}

void CCPointArray::reverseInline() { std::reverse(m_points.begin(), m_points.end()); }

CCObject* CCPointArray::copyWithZone(CCZone*) {
  CCPointArray* copy = new CCPointArray();
  // Copies the points by value, so later edits to either array leave the other alone. The caller
  // owns the returned reference; it is not autoreleased.
  copy->m_points = m_points;
  return copy;
}

}  // namespace cocos2d
