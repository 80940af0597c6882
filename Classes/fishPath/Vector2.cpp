#include "Vector2.h"

#include <cmath>

namespace {
// The rounded pi the angle conversion has always used; rotations computed
// with it are what stored layouts and scripts expect.
const float kRoundedPi = 3.14159f;
}  // namespace

Vector2 vectorDifference(const Vector2& a, const Vector2& b) { return Vector2(a.x - b.x, a.y - b.y); }

float vectorLength(const Vector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float vectorDistance(const Vector2& a, const Vector2& b) { return vectorLength(vectorDifference(a, b)); }

float directionAngle(float dx, float dy) {
  float radians;
  if (dx == 0.f) {
    radians = dy >= 0.f ? kRoundedPi / 2.f : -kRoundedPi / 2.f;
  } else {
    const float a = std::atan(std::fabs(dy) / std::fabs(dx));
    const float quadrant = dx > 0.f ? a : kRoundedPi - a;
    radians = dy >= 0.f ? quadrant : -quadrant;
  }
  return -radians * 180.f / kRoundedPi;
}
