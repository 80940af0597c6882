// The point type of the path classes and the few vector functions they use.
// A plain value of two floats; scripts make them with Vector2(x, y) and hand
// them to path constructors, which take them as Point2D.
#pragma once

struct Vector2 {
  float x = 0.f;
  float y = 0.f;

  Vector2() = default;
  Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}
};

// The name the path constructors give their point arguments.
typedef Vector2 Point2D;

Vector2 vectorDifference(const Vector2& a, const Vector2& b);
float vectorLength(const Vector2& v);
float vectorDistance(const Vector2& a, const Vector2& b);

// The node rotation (degrees, clockwise positive) that points along the
// direction (dx, dy). A zero direction gives -90: the arctangent is built from
// quadrant rules in which dx = 0 counts as pointing up.
float directionAngle(float dx, float dy);
