// A quadratic Bezier path. Its length is a sum of 30 chords, measured once
// at construction. With a length table, positions are normalised arc length
// (uniform speed along the curve); without one they are the curve parameter.
#pragma once

#include <vector>

#include "Path2D.h"

class QuadraticBezierPath2D : public Path2D {
 public:
  QuadraticBezierPath2D(const Point2D& start, const Point2D& control, const Point2D& end, bool buildTable = false);
  ~QuadraticBezierPath2D() override = default;

  void getPoint(float u, Vector2& out) override;
  float getLength() override { return arcLength(1.f); }

  // The curve point and tangent at parameter t.
  virtual void pointAt(float t, Vector2& out);
  virtual void tangentAt(float t, Vector2& out);

  // The chord-sum length of the curve from parameter 0 to tEnd.
  float arcLength(float tEnd);
  // The curve parameter at which the arc length reaches the fraction f of
  // the stored length (a damped solver; no clamping).
  float paramAtLength(float f);

  float storedLength() const { return length; }
  bool hasLengthTable() const { return hasTable; }
  const std::vector<float>& lengthTableEntries() const { return lengthTable; }

 protected:
  // Stores the points and measures the stored length (and the table) on the
  // quadratic curve start-control-end, whatever a subclass makes of it later.
  void measure(bool buildTable);

  float length = 0.f;
  Vector2 p0;
  Vector2 p2;  // the end point is stored before the control point
  Vector2 p1;
  bool hasTable = false;
  std::vector<float> lengthTable;
};
