// A cubic Bezier segment of a compound path. Its stored length (the weight
// the compound path gives it) is measured by the quadratic constructor on the
// curve start-control1-end, without the second control point; every later
// operation, getLength included, acts on the cubic curve.
#pragma once

#include "QuadraticBezierPath2D.h"

class CubicBezierPath2D : public QuadraticBezierPath2D {
 public:
  CubicBezierPath2D(const Vector2& start, const Vector2& control1, const Vector2& control2, const Vector2& end,
                    float segmentDelta, bool buildTable);

  void pointAt(float t, Vector2& out) override;
  void tangentAt(float t, Vector2& out) override;

 protected:
  // p0 is the start, p1 the first control point, p2 the end.
  Vector2 c2;
};
