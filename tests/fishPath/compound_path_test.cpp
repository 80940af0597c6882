// Compound paths: how positions are shared out among the segments by
// length and delta, which segment a position falls in, and the cases with
// no curve to evaluate.
#include <gtest/gtest.h>

#include "ComplexPath2D.h"

namespace {

// A node holds no start point: its curve begins at the anchor of the segment before it, or at the
// path's start.
PathNode cubicNode(Vector2 c1, Vector2 c2, Vector2 anchor, float delta = 1.f, int type = kCubicPathNodeType) {
  PathNode node;
  node.type = type;
  node.delta = delta;
  node.control1 = c1;
  node.control2 = c2;
  node.anchor = anchor;
  return node;
}

// Straight segments of length 100 along the x axis, from x0 to x0 + 100.
PathNode straight(float x0, float delta = 1.f, int type = kCubicPathNodeType) {
  // The control points lie at 1/2 and 3/4 of the way, not at thirds, so speed along the line is
  // uneven: parameter 0.5 gives 0.375 * 50 + 0.375 * 75 + 0.125 * 100 = 59.375.
  return cubicNode(Vector2(x0 + 50, 0), Vector2(x0 + 75, 0), Vector2(x0 + 100, 0), delta, type);
}

Vector2 pointOf(ComplexPath2D& path, float u) {
  Vector2 p;
  path.getPoint(u, p);
  return p;
}

// A lone segment owns the whole range, so u must reach the cubic unchanged. The curve bends both
// ways, which a straight one would not test.
TEST(CompoundPath, OneSegmentIsTheCubic) {
  const PathNode node = cubicNode(Vector2(10, 40), Vector2(60, -20), Vector2(90, 10));
  ComplexPath2D path({node}, Vector2(0, 0), false);
  ASSERT_EQ(path.segmentStarts(), std::vector<float>({0.f}));
  CubicBezierPath2D cubic(Vector2(0, 0), node.control1, node.control2, node.anchor, 1.f, false);
  for (float u : {0.f, 0.3f, 0.8f, 1.f}) {
    Vector2 expected;
    cubic.pointAt(u, expected);
    const Vector2 p = pointOf(path, u);
    EXPECT_FLOAT_EQ(p.x, expected.x);
    EXPECT_FLOAT_EQ(p.y, expected.y);
  }
}

// A segment weighs its length divided by its delta. With deltas 1 and 2 the weights are 100 and
// 50, so the weighted length is 150 and the second segment starts at 100 / 150 = 2/3.
TEST(CompoundPath, SharesFollowLengthOverDelta) {
  struct Case {
    float secondDelta;
    float secondStart;
    float weightedLength;
  };
  for (const Case& c : {Case{1.f, 0.5f, 200.f}, Case{2.f, 2.f / 3.f, 150.f}}) {
    ComplexPath2D path({straight(0), straight(100, c.secondDelta)}, Vector2(0, 0), false);
    ASSERT_EQ(path.segmentCount(), 2u);
    EXPECT_FLOAT_EQ(path.segmentStarts()[0], 0.f);
    EXPECT_NEAR(path.segmentStarts()[1], c.secondStart, 1e-5f);
    EXPECT_NEAR(path.getLength(), c.weightedLength, 0.05f);
  }
}

TEST(CompoundPath, PositionsFallInTheirSegment) {
  // The weights are 100 and 100 / 3, so the first segment takes 100 / 133.3 = 0.75 of the range.
  ComplexPath2D path({straight(0, 1.f), straight(100, 3.f)}, Vector2(0, 0), false);
  EXPECT_FLOAT_EQ(path.getDelta(), 1.f);  // nothing evaluated yet: segment 0
  struct Case {
    float u;
    int segment;
    float x;
  };
  // The second segment starts at 0.75; u = 0.375 is the first one's
  // parameter 0.5, not its middle (segments go by parameter).
  const Case cases[] = {{0.375f, 0, 59.375f},
                        {0.75f, 1, 100.f},
                        {1.f, 1, 200.f}};
  // The order matters: the last case leaves segment 1 current, and the delta check after the loop
  // relies on it. A position right on a boundary belongs to the segment that starts there.
  for (const Case& c : cases) {
    const Vector2 p = pointOf(path, c.u);
    EXPECT_NEAR(p.x, c.x, 0.01f) << c.u;
    EXPECT_EQ(path.currentSegmentIndex(), c.segment) << c.u;
  }
  EXPECT_FLOAT_EQ(path.getDelta(), 3.f);
  // Beyond 1 the last segment's curve goes on.
  EXPECT_GT(pointOf(path, 1.2f).x, 200.f);
}

TEST(CompoundPath, NodesOfOtherTypesMakeNoSegmentAndDoNotMoveTheChain) {
  // If the skipped node moved the chain, the next segment would start at (500, 500), and u = 0.5,
  // where that segment begins, would not give (100, 0).
  ComplexPath2D path({straight(0), cubicNode(Vector2(0, 0), Vector2(0, 0), Vector2(500, 500), 1.f, 2),
                      straight(100)},
                     Vector2(0, 0), false);
  ASSERT_EQ(path.segmentCount(), 2u);
  const Vector2 p = pointOf(path, 0.5f);
  EXPECT_NEAR(p.x, 100.f, 1e-3f);
  EXPECT_NEAR(p.y, 0.f, 1e-3f);
}

TEST(CompoundPath, WithoutACurveThePointIsTheStart) {
  ComplexPath2D empty({}, Vector2(3, 4), false);
  EXPECT_EQ(empty.segmentCount(), 0u);
  EXPECT_FLOAT_EQ(empty.getLength(), 0.f);
  EXPECT_FLOAT_EQ(empty.getDelta(), 1.f);
  ComplexPath2D onlyOtherTypes({straight(0, 1.f, 2)}, Vector2(3, 4), false);
  ComplexPath2D path({straight(0)}, Vector2(3, 4), false);
  for (ComplexPath2D* p : {&empty, &onlyOtherTypes}) {
    for (float u : {-1.f, 0.f, 0.5f, 1.f}) {
      const Vector2 point = pointOf(*p, u);
      EXPECT_FLOAT_EQ(point.x, 3.f);
      EXPECT_FLOAT_EQ(point.y, 4.f);
    }
  }
  // A path that has a curve also answers with its start below 0, whereas past 1 it runs on along
  // the last curve.
  const Vector2 before = pointOf(path, -0.2f);
  EXPECT_FLOAT_EQ(before.x, 3.f);
  EXPECT_FLOAT_EQ(before.y, 4.f);
}

TEST(CompoundPath, ASecondBuildReplacesTheFirst) {
  ComplexPath2D path({straight(0), straight(100)}, Vector2(0, 0), false);
  // Makes segment 1 current, so the index check after the rebuild proves that build() resets it.
  // The new path's weighted length is 100 / 2 = 50.
  pointOf(path, 0.9f);
  path.build({straight(1000, 2.f)}, Vector2(1000, 0), false);
  ASSERT_EQ(path.segmentCount(), 1u);
  EXPECT_EQ(path.currentSegmentIndex(), 0);
  EXPECT_NEAR(path.getLength(), 50.f, 0.05f);
  EXPECT_NEAR(pointOf(path, 1.f).x, 1100.f, 1e-3f);
}

}  // namespace
