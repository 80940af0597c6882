/*
 * Two-dimensional vector arithmetic on a pair of doubles, with scalar results narrowed to float on
 * return. The creators, perp and rperp go through make and give new autoreleased objects, so a
 * caller that keeps one must retain it. Overloads that take a vector read it through valueOf and
 * thus treat null as (0, 0); the others take the two components directly.
 */
#include "CCPhysicsVector.h"

#include <cmath>

namespace cocos2d {

namespace {
// A null vector argument reads as (0, 0) instead of crashing.
cpVect valueOf(const CCPhysicsVector* vector) { return vector ? vector->getValue() : cpvzero; }
}  // namespace

CCPhysicsVector* CCPhysicsVector::make(double x, double y) {
  CCPhysicsVector* vector = new CCPhysicsVector(x, y);
  vector->autorelease();
  return vector;
}

CCPhysicsVector* CCPhysicsVector::create(float x, float y) { return make(x, y); }

CCPhysicsVector* CCPhysicsVector::create(const CCPoint& point) { return make(point.x, point.y); }

// Sine and cosine are computed in double but rounded to float before they are stored. For the
// float nearest to a quarter turn, x comes out near -4e-8 rather than 0.
CCPhysicsVector* CCPhysicsVector::createForAngle(float angle) {
  return make(static_cast<float>(std::cos(static_cast<double>(angle))),
              static_cast<float>(std::sin(static_cast<double>(angle))));
}

CCPhysicsVector* CCPhysicsVector::createForRotation(float rotation) {
  return createForAngle(rotation * kPhysicsDegreesToRadians);
}

// Either pointer may be null when only the other component is wanted.
void CCPhysicsVector::getValue(float* x, float* y) const {
  if (x) *x = static_cast<float>(m_x);
  if (y) *y = static_cast<float>(m_y);
}

CCPoint CCPhysicsVector::getValueAsPoint() const { return CCPoint(static_cast<float>(m_x), static_cast<float>(m_y)); }

// Compares exactly, without tolerance, so two values that print alike can still differ. A null
// argument equals the zero vector.
bool CCPhysicsVector::equal(CCPhysicsVector* other) const {
  const cpVect v = valueOf(other);
  return m_x == v.x && m_y == v.y;
}
bool CCPhysicsVector::equal(float x, float y) const { return m_x == x && m_y == y; }

void CCPhysicsVector::add(CCPhysicsVector* other) {
  const cpVect v = valueOf(other);
  add(v.x, v.y);
}
void CCPhysicsVector::add(float x, float y) {
  m_x += x;
  m_y += y;
}

void CCPhysicsVector::sub(CCPhysicsVector* other) {
  const cpVect v = valueOf(other);
  m_x -= v.x;
  m_y -= v.y;
}
void CCPhysicsVector::sub(float x, float y) {
  m_x -= x;
  m_y -= y;
}

void CCPhysicsVector::negate() {
  m_x = -m_x;
  m_y = -m_y;
}

void CCPhysicsVector::multi(float s) {
  m_x *= s;
  m_y *= s;
}

float CCPhysicsVector::dot(CCPhysicsVector* other) const {
  const cpVect v = valueOf(other);
  return static_cast<float>(m_x * v.x + m_y * v.y);
}
float CCPhysicsVector::dot(float u, float v) const { return static_cast<float>(m_x * u + m_y * v); }

// Positive when the other vector lies counter-clockwise from this one: (1, 0) with (0, 1) gives 1,
// the reverse order -1.
float CCPhysicsVector::cross(CCPhysicsVector* other) const {
  const cpVect v = valueOf(other);
  return static_cast<float>(m_x * v.y - m_y * v.x);
}
float CCPhysicsVector::cross(float u, float v) const { return static_cast<float>(m_x * v - m_y * u); }

// Quarter turns that leave this vector unchanged: (3, 4) gives (-4, 3) here and (4, -3) from
// rperp.
CCPhysicsVector* CCPhysicsVector::perp() const { return make(-m_y, m_x); }
CCPhysicsVector* CCPhysicsVector::rperp() const { return make(m_y, -m_x); }

// Multiplies the two as complex numbers: (3, 4) rotated by (0, 1) becomes (-4, 3). An argument
// that is not of length 1 also scales the vector, and null collapses it to (0, 0).
void CCPhysicsVector::rotate(CCPhysicsVector* other) {
  const cpVect v = valueOf(other);
  // The new x waits in a local because the next line still needs the old m_x.
  const double x = m_x * v.x - m_y * v.y;
  m_y = m_x * v.y + m_y * v.x;
  m_x = x;
}
void CCPhysicsVector::rotate(float u, float v) {
  const double x = m_x * u - m_y * v;
  m_y = m_x * v + m_y * u;
  m_x = x;
}

float CCPhysicsVector::length() const { return static_cast<float>(std::sqrt(m_x * m_x + m_y * m_y)); }
float CCPhysicsVector::lengthsq() const { return static_cast<float>(m_x * m_x + m_y * m_y); }

float CCPhysicsVector::dist(CCPhysicsVector* other) const {
  const cpVect v = valueOf(other);
  return dist(static_cast<float>(v.x), static_cast<float>(v.y));
}
// From (0, 0) to (3, 4), distsq gives 25 and this gives 5.
float CCPhysicsVector::dist(float x, float y) const { return std::sqrt(distsq(x, y)); }

float CCPhysicsVector::distsq(CCPhysicsVector* other) const {
  const cpVect v = valueOf(other);
  return distsq(static_cast<float>(v.x), static_cast<float>(v.y));
}
float CCPhysicsVector::distsq(float x, float y) const {
  const double dx = m_x - x;
  const double dy = m_y - y;
  return static_cast<float>(dx * dx + dy * dy);
}

// The result lies between -pi and pi; the zero vector gives 0.
float CCPhysicsVector::angle() const { return static_cast<float>(std::atan2(m_y, m_x)); }

// The minus sign turns counter-clockwise into clockwise: (0, 1) gives about -90.
float CCPhysicsVector::rotation() const {
  return static_cast<float>(-std::atan2(m_y, m_x) * kPhysicsRadiansToDegrees);
}

// Adds the absolute values, so (3, -4) gives 7 and not -1.
float CCPhysicsVector::sum() const {
  return std::fabs(static_cast<float>(m_x)) + std::fabs(static_cast<float>(m_y));
}

}  // namespace cocos2d
