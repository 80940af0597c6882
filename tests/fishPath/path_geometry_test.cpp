// Bezier paths: chord-sum lengths, the arc-length table, the cubic segment's
// quadratic-measured length, and the direction angle.
#include <gtest/gtest.h>

#include <cmath>

#include "CubicBezierPath2D.h"
#include "QuadraticBezierPath2D.h"

namespace {

// Checks Bezier segments against curves whose lengths, positions and tangents can be worked out by
// hand. Quadratic paths are built with and without a length table: with one, getPoint takes a
// share of the arc length, without one it takes the curve parameter, and pointAt takes the
// parameter in both cases. Cubic paths are checked for their two different lengths, and
// directionAngle for its sign and edge cases. A tolerance of 0 in the point check demands exact
// equality.
void expectPoint(const Vector2& actual, float x, float y, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, x, tolerance);
  EXPECT_NEAR(actual.y, y, tolerance);
}

TEST(QuadraticPath, StraightLineHasItsLengthAndTableGivesUniformPositions) {
  QuadraticBezierPath2D plain(Vector2(0, 0), Vector2(50, 0), Vector2(100, 0));
  QuadraticBezierPath2D tabled(Vector2(0, 0), Vector2(50, 0), Vector2(100, 0), true);
  EXPECT_EQ(plain.kind, 1);
  EXPECT_NEAR(plain.storedLength(), 100.f, 0.01f);
  EXPECT_NEAR(plain.getLength(), plain.storedLength(), 1e-6f);
  EXPECT_FLOAT_EQ(plain.arcLength(0.f), 0.f);
  EXPECT_NEAR(plain.arcLength(0.5f), 50.f, 0.01f);
  EXPECT_FALSE(plain.hasLengthTable());
  ASSERT_TRUE(tabled.hasLengthTable());
  EXPECT_EQ(tabled.lengthTableEntries().size(), 300u);
  EXPECT_NEAR(tabled.lengthTableEntries().back(), 1.f, 1e-3f);

  Vector2 p;
  // With the control point halfway along the line the parameter moves at constant speed, so a
  // share u of the length lies at x = 100u.
  for (float u : {0.f, 0.25f, 0.5f, 1.f}) {
    tabled.getPoint(u, p);
    expectPoint(p, 100.f * u, 0.f, 0.02f);
  }
}

TEST(QuadraticPath, TableFollowsArcLengthOnACurve) {
  // A strongly bent curve: the parameter and the arc length part ways.
  QuadraticBezierPath2D path(Vector2(0, 0), Vector2(0, 200), Vector2(20, 0), true);
  Vector2 half;
  path.getPoint(0.5f, half);
  QuadraticBezierPath2D probe(Vector2(0, 0), Vector2(0, 200), Vector2(20, 0));
  // At parameter t the speed is the length of (40t, 400 - 800t): 400 at the start but 20 at t =
  // 0.5. Equal steps of t therefore cover very unequal distances, which the table has to even out.
  const float t = path.paramAtLength(0.5f);
  EXPECT_NEAR(probe.arcLength(t), 0.5f * path.storedLength(), 0.01f);
  Vector2 expected;
  probe.pointAt(t, expected);
  expectPoint(half, expected.x, expected.y, 0.05f);
}

TEST(QuadraticPath, WithoutTableThePositionIsTheParameterEvenOutsideTheCurve) {
  QuadraticBezierPath2D path(Vector2(0, 0), Vector2(10, 40), Vector2(30, 0));
  for (float u : {-0.5f, 0.f, 0.3f, 1.f, 1.7f}) {
    Vector2 a, b;
    path.getPoint(u, a);
    path.pointAt(u, b);
    expectPoint(a, b.x, b.y, 0.f);
  }
}

TEST(QuadraticPath, TabledPositionsOutsideTheCurveStayAtTheStart) {
  QuadraticBezierPath2D path(Vector2(5, 6), Vector2(50, 0), Vector2(100, 0), true);
  // Both sides fall back to the start point (5, 6); 1.5 does not give the end point.
  for (float u : {-0.1f, 1.5f}) {
    Vector2 p;
    path.getPoint(u, p);
    expectPoint(p, 5.f, 6.f, 0.f);
  }
}

TEST(QuadraticPath, CurveOfLengthZeroGoesWithoutTable) {
  // The solver would divide 0 by 0 and fill the table with NaN.
  QuadraticBezierPath2D path(Vector2(0, 0), Vector2(0, 0), Vector2(0, 0), true);
  EXPECT_FLOAT_EQ(path.storedLength(), 0.f);
  EXPECT_FALSE(path.hasLengthTable());
  Vector2 p;
  path.getPoint(0.5f, p);
  expectPoint(p, 0.f, 0.f, 0.f);
}

TEST(CubicPath, StraightControlsGiveTheLineAndAConstantTangent) {
  CubicBezierPath2D path(Vector2(0, 0), Vector2(30, 30), Vector2(60, 60), Vector2(90, 90), 2.f, false);
  EXPECT_EQ(path.kind, 3);
  EXPECT_FLOAT_EQ(path.getDelta(), 2.f);
  EXPECT_NEAR(path.getLength(), 90.f * std::sqrt(2.f), 0.01f);
  for (float t : {0.f, 0.4f, 1.f}) {
    Vector2 tangent;
    path.tangentAt(t, tangent);
    // The control points are 30 apart on both axes, and a cubic's tangent is three times that
    // step, so 90 at every t.
    expectPoint(tangent, 90.f, 90.f);
  }
}

TEST(CubicPath, StoredLengthIgnoresTheSecondControlPoint) {
  CubicBezierPath2D near(Vector2(0, 0), Vector2(50, 0), Vector2(60, 0), Vector2(100, 0), 1.f, false);
  CubicBezierPath2D far(Vector2(0, 0), Vector2(50, 0), Vector2(60, 300), Vector2(100, 0), 1.f, false);
  // The stored length measures the quadratic through start, first control point and anchor, here a
  // straight 100 for both paths. getLength follows the real cubic: the far one rises to y = 133 at
  // t = 2/3 and comes back, so it is longer than 266.
  EXPECT_FLOAT_EQ(near.storedLength(), far.storedLength());
  EXPECT_NEAR(near.storedLength(), 100.f, 0.01f);
  EXPECT_GT(far.getLength(), near.getLength() + 100.f);
}

// The angle has the opposite sign of atan2, so positive y gives negative degrees. Straight left is
// -180, not 180, and the zero vector gets the same -90 as (0, 1).
TEST(DirectionAngle, QuadrantRules) {
  struct Case {
    float dx, dy, degrees;
  };
  const Case cases[] = {{1, 0, 0},      {0, 1, -90},     {-1, 0, -180}, {0, -1, 90},
                        {0, 0, -90},    {-1, -1, 135},   {1, 1, -45},   {1, -1, 45}};
  for (const Case& c : cases) {
    EXPECT_NEAR(directionAngle(c.dx, c.dy), c.degrees, 1e-3f) << c.dx << "," << c.dy;
  }
}

}  // namespace
