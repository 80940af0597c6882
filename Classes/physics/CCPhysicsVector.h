// A reference-counted 2-D vector for the scripts, in double precision.
// Creators take floats; operations marked "in place" change the vector.
// Angles: `angle` is counter-clockwise radians as chipmunk counts them,
// `rotation` clockwise degrees as the node tree counts them.
#pragma once

#include <chipmunk/chipmunk.h>

#include "CCGeometry.h"
#include "CCObject.h"

namespace cocos2d {

// The wrapper's angle conversions: every conversion multiplies by one of
// these float factors, so values match what the scripts were tuned with.
const float kPhysicsRadiansToDegrees = 57.29578f;
const float kPhysicsDegreesToRadians = 0.017453292f;

class CCPhysicsVector : public CCObject {
 public:
  static CCPhysicsVector* create(float x, float y);
  static CCPhysicsVector* create(const CCPoint& point);
  static CCPhysicsVector* createForAngle(float angle);
  static CCPhysicsVector* createForRotation(float rotation);

  cpVect getValue() const { return cpv(m_x, m_y); }
  void getValue(float* x, float* y) const;
  CCPoint getValueAsPoint() const;

  bool equal(CCPhysicsVector* other) const;
  bool equal(float x, float y) const;
  void add(CCPhysicsVector* other);
  void add(float x, float y);
  void sub(CCPhysicsVector* other);
  void sub(float x, float y);
  void negate();
  void multi(float s);
  float dot(CCPhysicsVector* other) const;
  float dot(float u, float v) const;
  float cross(CCPhysicsVector* other) const;
  float cross(float u, float v) const;
  CCPhysicsVector* perp() const;
  CCPhysicsVector* rperp() const;
  void rotate(CCPhysicsVector* other);
  void rotate(float u, float v);
  float length() const;
  float lengthsq() const;
  float dist(CCPhysicsVector* other) const;
  float dist(float x, float y) const;
  float distsq(CCPhysicsVector* other) const;
  float distsq(float x, float y) const;
  float angle() const;
  float rotation() const;
  float sum() const;

 private:
  CCPhysicsVector(double x, double y) : m_x(x), m_y(y) {}
  static CCPhysicsVector* make(double x, double y);

  double m_x;
  double m_y;
};

}  // namespace cocos2d
