// Out-of-line geometry helpers and the zero constants.
#include "CCGeometry.h"

#include <algorithm>

namespace cocos2d {

// Turns vectors into signed angles and rotations, tests closeness and joins rectangles; getAngle()
// relies on normalize() giving a unit vector even for zero input.
const CCPoint CCPointZero = CCPoint(0, 0);
const CCSize CCSizeZero = CCSize(0, 0);
const CCRect CCRectZero = CCRect(0, 0, 0, 0);

bool CCPoint::fuzzyEquals(const CCPoint& other, float variance) const {
  return x - variance <= other.x && other.x <= x + variance && y - variance <= other.y && other.y <= y + variance;
}

// Signed, in radians: from (1,0) to (0,1) cross is 1 and dot is 0, giving +pi/2; swapped operands
// give -pi/2.
float CCPoint::getAngle(const CCPoint& other) const {
  CCPoint a = normalize();
  CCPoint b = other.normalize();
  float angle = std::atan2(a.cross(b), a.dot(b));
  if (std::fabs(angle) < 1.192092896e-07F) return 0.f;
  return angle;
}

CCPoint CCPoint::normalize() const {
  float length = getLength();
  if (length == 0.f) return CCPoint(1.f, 0.f);
  return *this / length;
}

// (2,1) about (1,1) by pi/2: the offset (1,0) turns into (0,1), giving (1,2).
CCPoint CCPoint::rotateByAngle(const CCPoint& pivot, float angle) const {
  return pivot + (*this - pivot).rotate(CCPoint::forAngle(angle));
}

// An empty rectangle still counts: CCRectZero joined with (5,5,1,1) gives (0,0,6,6).
CCRect CCRect::unionWithRect(const CCRect& r) const {
  float minX = std::min(getMinX(), r.getMinX());
  float minY = std::min(getMinY(), r.getMinY());
  float maxX = std::max(getMaxX(), r.getMaxX());
  float maxY = std::max(getMaxY(), r.getMaxY());
  return CCRect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace cocos2d
