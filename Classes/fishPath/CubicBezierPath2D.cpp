/*
 * Evaluates a cubic curve and its derivative in closed form, reusing the quadratic base for three
 * of the four points and adding only the second control point.
 */
#include "CubicBezierPath2D.h"

CubicBezierPath2D::CubicBezierPath2D(const Vector2& start, const Vector2& control1, const Vector2& control2,
                                     const Vector2& end, float segmentDelta, bool buildTable)
    : QuadraticBezierPath2D(start, control1, end, buildTable), c2(control2) {
  kind = kPathKindCubic;
  delta = segmentDelta;
}

// The four weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
void CubicBezierPath2D::pointAt(float t, Vector2& out) {
  const float u = 1.f - t;
  const float a = u * u * u;
  const float b = 3.f * t * u * u;
  const float c = 3.f * t * t * u;
  const float d = t * t * t;
  out = Vector2(a * p0.x + b * p1.x + c * c2.x + d * p2.x, a * p0.y + b * p1.y + c * c2.y + d * p2.y);
}

// Derivative by t, not normalised: at t = 0 it is 3 * (p1 - p0).
void CubicBezierPath2D::tangentAt(float t, Vector2& out) {
  const float u = 1.f - t;
  const float a = 3.f * u * u;
  const float b = 6.f * t * u;
  const float c = 3.f * t * t;
  out = Vector2(a * (p1.x - p0.x) + b * (c2.x - p1.x) + c * (p2.x - c2.x),
                a * (p1.y - p0.y) + b * (c2.y - p1.y) + c * (p2.y - c2.y));
}
