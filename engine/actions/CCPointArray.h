// An ordered, growable list of points held by value: the control points of
// spline actions and the vertex lists that scripts hand to native code.
// Indexes past the end are answered with the last point (reads) or ignored
// (writes), so a script's stray index never reads outside the list.
#pragma once

#include <vector>

#include "CCGeometry.h"
#include "CCObject.h"

namespace cocos2d {

class CCPointArray : public CCObject {
 public:
  static CCPointArray* create(unsigned int capacity);
  bool initWithCapacity(unsigned int capacity);

  void addControlPoint(CCPoint controlPoint);
  // Inserts before index; an index past the end appends.
  void insertControlPoint(CCPoint& controlPoint, unsigned int index);
  void replaceControlPoint(CCPoint& controlPoint, unsigned int index);
  // The point at index, clamped to the list; (0, 0) for an empty list.
  CCPoint getControlPointAtIndex(unsigned int index);
  void removeControlPointAtIndex(unsigned int index);
  unsigned int count() const { return static_cast<unsigned int>(m_points.size()); }
  // A new autoreleased array with the points in reverse order.
  CCPointArray* reverse();
  void reverseInline();

  const std::vector<CCPoint>& getControlPoints() const { return m_points; }
  void setControlPoints(const std::vector<CCPoint>& points) { m_points = points; }

  CCObject* copyWithZone(CCZone* zone) override;

 private:
  std::vector<CCPoint> m_points;
};

}  // namespace cocos2d
