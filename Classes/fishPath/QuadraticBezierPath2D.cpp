#include "QuadraticBezierPath2D.h"

#include <cmath>

namespace {
const int kChords = 30;
const int kSolverIterations = 30;
const float kSolverTolerance = 0.001f;
const int kTableEntries = 300;

Vector2 quadraticPoint(const Vector2& p0, const Vector2& p1, const Vector2& p2, float t) {
  const float u = 1.f - t;
  return Vector2(u * u * p0.x + 2.f * t * u * p1.x + t * t * p2.x, u * u * p0.y + 2.f * t * u * p1.y + t * t * p2.y);
}

Vector2 quadraticTangent(const Vector2& p0, const Vector2& p1, const Vector2& p2, float t) {
  const float u = 1.f - t;
  return Vector2(u * (p1.x - p0.x) + t * (p2.x - p1.x), u * (p1.y - p0.y) + t * (p2.y - p1.y));
}
}  // namespace

QuadraticBezierPath2D::QuadraticBezierPath2D(const Point2D& start, const Point2D& control, const Point2D& end,
                                             bool buildTable)
    : p0(start), p2(end), p1(control) {
  measure(buildTable);
}

void QuadraticBezierPath2D::measure(bool buildTable) {
  // Called from the constructor: the virtual calls below reach the quadratic
  // formulas even for a cubic subclass, whose own are not in place yet.
  length = arcLength(1.f);
  // A curve of length 0 has no arc length to normalise by; every point of
  // it is the same, so it goes without a table.
  if (!buildTable || length == 0.f) return;
  lengthTable.reserve(kTableEntries);
  for (int i = 0; i < kTableEntries; ++i) {
    lengthTable.push_back(paramAtLength(static_cast<float>(i + 1) / 300.0f));
  }
  hasTable = true;
}

void QuadraticBezierPath2D::pointAt(float t, Vector2& out) { out = quadraticPoint(p0, p1, p2, t); }

void QuadraticBezierPath2D::tangentAt(float t, Vector2& out) { out = quadraticTangent(p0, p1, p2, t); }

float QuadraticBezierPath2D::arcLength(float tEnd) {
  const float h = static_cast<float>(tEnd * 0.0333333);
  Vector2 prev = p0;
  float sum = 0.f;
  float t = 0.f;
  for (int i = 0; i < kChords; ++i) {
    t += h;
    Vector2 p;
    pointAt(t, p);
    sum += std::sqrt((p.x - prev.x) * (p.x - prev.x) + (p.y - prev.y) * (p.y - prev.y));
    prev = p;
  }
  return sum;
}

float QuadraticBezierPath2D::paramAtLength(float f) {
  const float s = f * length;
  float t = s / length;
  for (int i = 0; i < kSolverIterations; ++i) {
    const float e = arcLength(t) - s;
    if (std::fabs(e) < kSolverTolerance) return t;
    Vector2 tangent;
    tangentAt(t, tangent);
    const float d = vectorLength(tangent);
    // The step carries the factor t: the solver has always been damped so.
    t = t - e * t / d;
  }
  return t;
}

void QuadraticBezierPath2D::getPoint(float u, Vector2& out) {
  if (!hasTable) {
    pointAt(u, out);
    return;
  }
  // Outside [0, 1] the table has no entry to read; such a position stays at
  // the start of the path.
  if (!(u >= 0.f && u <= 1.f)) {
    out = p0;
    return;
  }
  const int n = static_cast<int>(lengthTable.size());
  const float x = static_cast<float>(n) * u;
  const int idx = static_cast<int>(x);
  const float a = idx == 0 ? 0.f : lengthTable[idx - 1];
  const float b = idx >= n ? 1.f : lengthTable[idx];
  pointAt(a + (b - a) * (x - static_cast<float>(idx)), out);
}
