// Direction-keeping Bezier actions: the turn along the motion, motion that
// stacks with other moves, copies and reverses.
#include <gtest/gtest.h>

#include <cmath>

#include "CCNode.h"
#include "DirectionBezierBy.h"

using namespace cocos2d;

namespace {

ccBezierConfig config(CCPoint c1, CCPoint c2, CCPoint end) {
  ccBezierConfig c;
  c.controlPoint_1 = c1;
  c.controlPoint_2 = c2;
  c.endPosition = end;
  return c;
}

// A straight motion by (dx, dy), at even speed.
ccBezierConfig straight(float dx, float dy) {
  // Control points at one and two thirds reduce the cubic to dx * t, so equal time steps make
  // equal moves.
  return config(CCPoint(dx / 3, dy / 3), CCPoint(2 * dx / 3, 2 * dy / 3), CCPoint(dx, dy));
}

class DirectionBezierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The node starts with one reference, held by the fixture and given back in TearDown; actions
    // made with create() are left to the autorelease pool.
    node = new CCNode();
    node->init();
  }
  void TearDown() override { node->release(); }
  CCNode* node = nullptr;
};

TEST_F(DirectionBezierTest, FacesItsMotion) {
  struct Case {
    float dx, dy, rotation;
  };
  // The angles are clockwise degrees with 0 along +x, so moving down the y axis gives 90 and
  // moving up gives 270.
  for (const Case& c : {Case{100, 0, 0}, Case{0, -100, 90}, Case{-100, 0, 180}, Case{0, 100, 270}}) {
    node->setPosition(0, 0);
    // 45 is none of the expected angles, so both a turn at the start and a missing turn later
    // would show.
    node->setRotation(45);
    DirectionBezierBy* action = DirectionBezierBy::create(1, straight(c.dx, c.dy));
    action->startWithTarget(node);
    action->update(0);
    EXPECT_FLOAT_EQ(node->getRotation(), 45) << "the start does not turn";
    for (float t : {0.25f, 0.5f, 1.f}) {
      action->update(t);
      EXPECT_NEAR(node->getRotation(), c.rotation, 1e-3) << c.dx << "," << c.dy << " at " << t;
    }
    EXPECT_NEAR(node->getPositionX(), c.dx, 1e-3);
    EXPECT_NEAR(node->getPositionY(), c.dy, 1e-3);
  }
}

TEST_F(DirectionBezierTest, AStandingNodeTurnsTo90) {
  DirectionBezierBy* action = DirectionBezierBy::create(1, straight(100, 0));
  action->startWithTarget(node);
  action->update(0.5f);
  // The same time again makes a step of (0, 0). The arctangent of two zeros is 0, and the fixed 90
  // degree offset is what remains.
  action->update(0.5f);
  EXPECT_NEAR(node->getRotation(), 90, 1e-3);
}

TEST_F(DirectionBezierTest, OtherMovesShiftTheCurve) {
  DirectionBezierBy* action = DirectionBezierBy::create(1, straight(100, 0));
  action->startWithTarget(node);
  action->update(0.5f);
  node->setPosition(node->getPositionX(), 30);  // moved by something else
  // The step runs from (50, 0) to (100, 30): the curve adds its 50 in x and keeps the 30 that
  // something else put in y.
  action->update(1.f);
  EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 30, 1e-3);
  // The turn follows the whole step, the other move's share included.
  EXPECT_NEAR(node->getRotation(), std::atan2(-50.0, -30.0) * 180 / M_PI + 90, 1e-3);
}

TEST_F(DirectionBezierTest, CopiesRunTheSameCurve) {
  // The To form takes absolute points, so from (10, 10) it ends at (50, 80), not at (60, 90). The
  // cast checks that the copy kept its derived type.
  DirectionBezierTo* to = DirectionBezierTo::create(2, straight(50, 80));
  CCObject* copied = to->copy();
  DirectionBezierTo* copy = dynamic_cast<DirectionBezierTo*>(copied);
  ASSERT_NE(copy, nullptr);
  EXPECT_FLOAT_EQ(copy->getDuration(), 2.f);
  node->setPosition(10, 10);
  copy->startWithTarget(node);
  // update() takes the finished fraction, not seconds, so 1 is the end even with a duration of 2.
  copy->update(1.f);
  EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 80, 1e-3);
  copied->release();

  DirectionBezierBy* by = DirectionBezierBy::create(1, straight(0, 10));
  DirectionBezierBy* target = new DirectionBezierBy();
  // The zone names an existing object to copy into, so copyWithZone must fill it and return that
  // same pointer.
  CCZone zone(target);
  EXPECT_EQ(by->copyWithZone(&zone), target);
  node->setPosition(0, 0);
  target->startWithTarget(node);
  target->update(1.f);
  EXPECT_NEAR(node->getPositionY(), 10, 1e-3);
  target->release();
}

// The reverse is a plain interval action and not a direction-keeping one, so the rotation of 33
// must survive both steps while x goes from 100 back to 0.
TEST_F(DirectionBezierTest, ReverseMovesBackWithoutTurning) {
  DirectionBezierBy* action = DirectionBezierBy::create(1, straight(100, 0));
  CCActionInterval* back = action->reverse();
  EXPECT_EQ(dynamic_cast<DirectionBezierBy*>(back), nullptr);
  node->setPosition(100, 0);
  node->setRotation(33);
  back->startWithTarget(node);
  back->update(0.5f);
  back->update(1.f);
  EXPECT_NEAR(node->getPositionX(), 0, 1e-3);
  EXPECT_FLOAT_EQ(node->getRotation(), 33);
}

}  // namespace
