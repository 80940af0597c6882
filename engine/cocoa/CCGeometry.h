// Value types for 2D geometry: points, sizes and rectangles, with the
// engine's helper functions (ccp, ccpAdd, ...). Plain structs, copied freely.
#pragma once

#include <cmath>

namespace cocos2d {

// Supplies float points, sizes and rectangles whose arithmetic operators return new values and
// leave their operands alone. CCRect combines a CCPoint and a CCSize and derives its edges from
// them on each call, so no stored edge can go stale. The ccp functions are thin wrappers, nearly
// all over CCPoint members, so a change in a member reaches both styles of call. Angles are in
// radians.
class CCSize;

class CCPoint {
 public:
  float x;
  float y;

  CCPoint() : x(0), y(0) {}
  CCPoint(float px, float py) : x(px), y(py) {}
  // Only declared here, because CCSize is still incomplete; the body follows once that class is
  // defined.
  explicit CCPoint(const CCSize& size);

  void setPoint(float px, float py) { x = px; y = py; }
  // Exact float comparison, and NaN equals nothing; fuzzyEquals() suits computed values better.
  bool equals(const CCPoint& other) const { return x == other.x && y == other.y; }
  bool fuzzyEquals(const CCPoint& other, float variance) const;

  CCPoint operator+(const CCPoint& r) const { return CCPoint(x + r.x, y + r.y); }
  CCPoint operator-(const CCPoint& r) const { return CCPoint(x - r.x, y - r.y); }
  CCPoint operator-() const { return CCPoint(-x, -y); }
  CCPoint operator*(float a) const { return CCPoint(x * a, y * a); }
  // The divisor must be non-zero for a finite result; normalize() tests the length first.
  CCPoint operator/(float a) const { return CCPoint(x / a, y / a); }
  bool operator==(const CCPoint& r) const { return equals(r); }
  bool operator!=(const CCPoint& r) const { return !equals(r); }

  float getLength() const { return std::sqrt(x * x + y * y); }
  // Skips the square root, which is enough for comparisons if the limit is squared too: within 5
  // means at most 25.
  float getLengthSq() const { return x * x + y * y; }
  float getDistance(const CCPoint& other) const { return (*this - other).getLength(); }
  float getDistanceSq(const CCPoint& other) const { return (*this - other).getLengthSq(); }
  float getAngle() const { return std::atan2(y, x); }
  float getAngle(const CCPoint& other) const;
  float dot(const CCPoint& other) const { return x * other.x + y * other.y; }
  // With y pointing up, positive when other lies counter-clockwise of this vector; getAngle(other)
  // takes its sign from this.
  float cross(const CCPoint& other) const { return x * other.y - y * other.x; }
  // Quarter turn counter-clockwise with y up: (1,0) gives (0,1), while getRPerp() gives (0,-1).
  CCPoint getPerp() const { return CCPoint(-y, x); }
  CCPoint getRPerp() const { return CCPoint(y, -x); }
  CCPoint normalize() const;
  // Complex multiplication: angles add and lengths multiply, so other must have length 1 for a
  // pure turn. (2,0) by (0,1) gives (0,2).
  CCPoint rotate(const CCPoint& other) const { return CCPoint(x * other.x - y * other.y, x * other.y + y * other.x); }
  CCPoint rotateByAngle(const CCPoint& pivot, float angle) const;
  // alpha is not clamped: 0.25 from (0,0) to (8,4) gives (2,1), and 1.5 runs on to (12,6).
  CCPoint lerp(const CCPoint& other, float alpha) const { return *this * (1.f - alpha) + other * alpha; }
  static CCPoint forAngle(float a) { return CCPoint(std::cos(a), std::sin(a)); }
};

class CCSize {
 public:
  float width;
  float height;

  CCSize() : width(0), height(0) {}
  CCSize(float w, float h) : width(w), height(h) {}
  explicit CCSize(const CCPoint& point) : width(point.x), height(point.y) {}

  void setSize(float w, float h) { width = w; height = h; }
  bool equals(const CCSize& other) const { return width == other.width && height == other.height; }
  CCSize operator+(const CCSize& r) const { return CCSize(width + r.width, height + r.height); }
  CCSize operator-(const CCSize& r) const { return CCSize(width - r.width, height - r.height); }
  CCSize operator*(float a) const { return CCSize(width * a, height * a); }
  CCSize operator/(float a) const { return CCSize(width / a, height / a); }
  bool operator==(const CCSize& r) const { return equals(r); }
  bool operator!=(const CCSize& r) const { return !equals(r); }
};

inline CCPoint::CCPoint(const CCSize& size) : x(size.width), y(size.height) {}

class CCRect {
 public:
  CCPoint origin;
  CCSize size;

  CCRect() {}
  CCRect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}

  void setRect(float x, float y, float width, float height) {
    origin.setPoint(x, y);
    size.setSize(width, height);
  }
  float getMinX() const { return origin.x; }
  float getMidX() const { return origin.x + size.width / 2.0f; }
  float getMaxX() const { return origin.x + size.width; }
  float getMinY() const { return origin.y; }
  float getMidY() const { return origin.y + size.height / 2.0f; }
  float getMaxY() const { return origin.y + size.height; }
  bool equals(const CCRect& r) const { return origin.equals(r.origin) && size.equals(r.size); }
  // All four edges count as inside, so rectangles that share an edge both contain its points. A
  // negative width puts getMaxX() left of getMinX(), and then no point matches.
  bool containsPoint(const CCPoint& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
  }
  // Looks for a gap on either axis and negates the answer. Touching is enough: (0,0,10,10) and
  // (10,0,5,5) intersect, because 10 < 10 is false.
  bool intersectsRect(const CCRect& r) const {
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() || r.getMaxY() < getMinY());
  }
  CCRect unionWithRect(const CCRect& r) const;
  bool operator==(const CCRect& r) const { return equals(r); }
};

// The casts let integer expressions be passed without narrowing errors or warnings.
#define CCPointMake(x, y) ::cocos2d::CCPoint((float)(x), (float)(y))
#define CCSizeMake(width, height) ::cocos2d::CCSize((float)(width), (float)(height))
#define CCRectMake(x, y, width, height) ::cocos2d::CCRect((float)(x), (float)(y), (float)(width), (float)(height))

// A namespace-scope const has internal linkage by default; CCGeometry.cpp includes these extern
// declarations so that its definitions are shared.
extern const CCPoint CCPointZero;
extern const CCSize CCSizeZero;
extern const CCRect CCRectZero;

inline CCPoint ccp(float x, float y) { return CCPoint(x, y); }
inline CCPoint ccpNeg(const CCPoint& v) { return -v; }
inline CCPoint ccpAdd(const CCPoint& a, const CCPoint& b) { return a + b; }
inline CCPoint ccpSub(const CCPoint& a, const CCPoint& b) { return a - b; }
inline CCPoint ccpMult(const CCPoint& v, float s) { return v * s; }
inline CCPoint ccpMidpoint(const CCPoint& a, const CCPoint& b) { return (a + b) * 0.5f; }
inline float ccpDot(const CCPoint& a, const CCPoint& b) { return a.dot(b); }
inline float ccpCross(const CCPoint& a, const CCPoint& b) { return a.cross(b); }
inline CCPoint ccpPerp(const CCPoint& v) { return v.getPerp(); }
inline CCPoint ccpRPerp(const CCPoint& v) { return v.getRPerp(); }
inline float ccpLength(const CCPoint& v) { return v.getLength(); }
inline float ccpLengthSQ(const CCPoint& v) { return v.getLengthSq(); }
inline float ccpDistance(const CCPoint& a, const CCPoint& b) { return a.getDistance(b); }
inline float ccpDistanceSQ(const CCPoint& a, const CCPoint& b) { return a.getDistanceSq(b); }
inline CCPoint ccpNormalize(const CCPoint& v) { return v.normalize(); }
inline CCPoint ccpForAngle(float a) { return CCPoint::forAngle(a); }
inline float ccpToAngle(const CCPoint& v) { return v.getAngle(); }
inline CCPoint ccpRotate(const CCPoint& a, const CCPoint& b) { return a.rotate(b); }
inline CCPoint ccpRotateByAngle(const CCPoint& v, const CCPoint& pivot, float angle) { return v.rotateByAngle(pivot, angle); }
inline CCPoint ccpLerp(const CCPoint& a, const CCPoint& b, float alpha) { return a.lerp(b, alpha); }
inline bool ccpFuzzyEqual(const CCPoint& a, const CCPoint& b, float var) { return a.fuzzyEquals(b, var); }
// Scales each axis by its own factor: (2,3) and (4,5) give (8,15).
inline CCPoint ccpCompMult(const CCPoint& a, const CCPoint& b) { return CCPoint(a.x * b.x, a.y * b.y); }
inline float ccpAngle(const CCPoint& a, const CCPoint& b) { return a.getAngle(b); }

}  // namespace cocos2d
