// Actions driven by a ticked scheduler: each reaches its end values, the
// compound and eased ones on time, and callbacks that stop actions or
// remove their target are safe.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CCActionEase.h"
#include "CCActionInstant.h"
#include "CCActionInterval.h"
#include "CCActionManager.h"
#include "CCArray.h"
#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCNode.h"
#include "CCScheduler.h"
#include "CCString.h"

using namespace cocos2d;

namespace {

// The tests tick a private scheduler by hand, so action time moves only inside run() and real time
// plays no part. The scheduler updates the action manager, which steps the actions of the nodes
// that make() has tied to it, and the tests then compare node state with values worked out
// beforehand. Callback actions report through Recorder into this list, which all tests share and
// SetUp clears. A node must come from make() and have its action before run() is called, since the
// first tick only starts the clock.
std::vector<std::string> g_calls;

class Recorder : public CCObject {
 public:
  void ping() { g_calls.push_back("ping"); }
  // A null argument gets a word of its own, so a callback that arrives without its node fails the
  // comparison.
  void pingNode(CCNode* node) { g_calls.push_back(node ? "node" : "null"); }
};

class ActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    scheduler = new CCScheduler();
    actions = new CCActionManager();
    // The manager advances only through this registration; without it run() would tick the
    // scheduler and no action would move.
    scheduler->scheduleUpdateForTarget(actions, kCCPrioritySystem, false);
    node = make();
  }
  void TearDown() override {
    node->onExit();
    node->release();
    // The manager leaves the scheduler before the fixture drops its reference, so no update entry
    // outlives it.
    scheduler->unscheduleAll();
    actions->release();
    scheduler->release();
    // Comes last: the nodes and actions made by create() hold autoreleased references, which end
    // here rather than piling up in the next test.
    CCPoolManager::sharedPoolManager()->pop();
  }
  CCNodeRGBA* make() {
    CCNodeRGBA* n = CCNodeRGBA::create();
    // create() returns an autoreleased node, so this reference belongs to the caller, who pairs it
    // with onExit() and release().
    n->retain();
    n->setActionManager(actions);
    // cocos2d-x adds actions to a node that is not running as paused, so without this call run()
    // would leave them at their start.
    n->onEnter();
    return n;
  }
  // Ticks for the given seconds in steps of dt, plus one step first: the
  // first step an action gets only starts its clock. dt is a power of two
  // so the elapsed times add up exactly.
  void run(float seconds, float dt = 0.125f) {
    // Rounds to whole steps, and the loop below then makes one more. run(0.5f) gives 4 + 1 = 5
    // ticks, and run(1.2f) gives 9.6, so 10 + 1 = 11. For an action already under way the extra
    // tick counts as time too.
    int steps = (int)std::lround(seconds / dt);
    for (int i = 0; i <= steps; ++i) scheduler->update(dt);
  }
  CCScheduler* scheduler = nullptr;
  CCActionManager* actions = nullptr;
  CCNodeRGBA* node = nullptr;
};

void expectPoint(const CCPoint& p, float x, float y) {
  EXPECT_NEAR(p.x, x, 1e-3);
  EXPECT_NEAR(p.y, y, 1e-3);
}

}  // namespace

TEST_F(ActionTest, IntervalActionsReachTheirEndValues) {
  struct Case {
    const char* name;
    std::function<CCAction*()> make;
    std::function<void(CCNodeRGBA*)> check;
  };
  // One configuration serves both bezier cases. From the start at (10, 10), the relative form ends
  // at (10 + 60, 10 + 10) = (70, 20), while the absolute form ends at (60, 10) itself.
  ccBezierConfig bezier;
  bezier.controlPoint_1 = CCPoint(0, 50);
  bezier.controlPoint_2 = CCPoint(50, 50);
  bezier.endPosition = CCPoint(60, 10);
  // Expected values build on the start state set in the loop: position (10, 10), scale 2, colour
  // (255, 255, 235). Scaling by 2 gives 4. Turning from 0 to 350 takes the short way, 350 - 360 =
  // -10. The tint gives red 255 - 300 held at 0, green 255 + 0 and blue 235 + 20 = 255.
  const Case cases[] = {
      {"move to", [] { return CCMoveTo::create(1.f, CCPoint(30, 40)); },
       [](CCNodeRGBA* n) { expectPoint(n->getPosition(), 30, 40); }},
      {"move by", [] { return CCMoveBy::create(1.f, CCPoint(-5, 5)); },
       [](CCNodeRGBA* n) { expectPoint(n->getPosition(), 5, 15); }},
      {"scale to", [] { return CCScaleTo::create(0.5f, 3.f, 0.5f); },
       [](CCNodeRGBA* n) { EXPECT_FLOAT_EQ(n->getScaleX(), 3.f); EXPECT_FLOAT_EQ(n->getScaleY(), 0.5f); }},
      {"scale by", [] { return CCScaleBy::create(0.5f, 2.f); },
       [](CCNodeRGBA* n) { EXPECT_FLOAT_EQ(n->getScaleX(), 4.f); }},
      {"rotate to the short way", [] { return CCRotateTo::create(1.f, 350.f); },
       [](CCNodeRGBA* n) { EXPECT_NEAR(n->getRotationX(), -10.f, 1e-3); }},
      {"rotate by", [] { return CCRotateBy::create(1.f, 720.f); },
       [](CCNodeRGBA* n) { EXPECT_NEAR(n->getRotation(), 720.f, 1e-3); }},
      {"fade out", [] { return CCFadeOut::create(0.3f); }, [](CCNodeRGBA* n) { EXPECT_EQ(n->getOpacity(), 0); }},
      {"fade to", [] { return CCFadeTo::create(0.3f, 100); }, [](CCNodeRGBA* n) { EXPECT_EQ(n->getOpacity(), 100); }},
      {"tint to", [] { return CCTintTo::create(0.3f, 10, 20, 30); },
       [](CCNodeRGBA* n) { EXPECT_EQ(n->getColor(), ccc3(10, 20, 30)); }},
      {"tint by clamps", [] { return CCTintBy::create(0.3f, -300, 0, 20); },
       [](CCNodeRGBA* n) { EXPECT_EQ(n->getColor(), ccc3(0, 255, 255)); }},
      {"bezier by", [&] { return CCBezierBy::create(1.f, bezier); },
       [](CCNodeRGBA* n) { expectPoint(n->getPosition(), 70, 20); }},
      {"bezier to", [&] { return CCBezierTo::create(1.f, bezier); },
       [](CCNodeRGBA* n) { expectPoint(n->getPosition(), 60, 10); }},
      {"ease in out", [] { return CCEaseInOut::create(CCMoveTo::create(1.f, CCPoint(0, 0)), 2.f); },
       [](CCNodeRGBA* n) { expectPoint(n->getPosition(), 0, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCNodeRGBA* n = make();
    n->setPosition(CCPoint(10, 10));
    n->setScale(2.f);
    n->setColor(ccc3(255, 255, 235));
    n->runAction(c.make());
    // After the starting tick 1.25 s pass, more than the longest case of 1 s, so each action has
    // ended and left the manager by the count below.
    run(1.2f);
    c.check(n);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    n->onExit();
    n->release();
  }
}

TEST_F(ActionTest, EasingShapesTheMiddle) {
  struct Case {
    const char* name;
    std::function<CCActionInterval*(CCActionInterval*)> wrap;
    float expectedAtHalf;
  };
  // Half way through a move of 100 the linear share is 0.5. With rate 2, ease in gives 0.5^2 =
  // 0.25, ease out gives 0.5^(1/2) = 0.7071, and ease in out meets the linear value at its
  // midpoint.
  const Case cases[] = {
      {"linear", [](CCActionInterval* a) { return a; }, 50.f},
      {"ease in", [](CCActionInterval* a) { return CCEaseIn::create(a, 2.f); }, 25.f},
      {"ease out", [](CCActionInterval* a) { return CCEaseOut::create(a, 2.f); }, 70.7107f},
      {"ease in out", [](CCActionInterval* a) { return CCEaseInOut::create(a, 2.f); }, 50.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCNodeRGBA* n = make();
    n->runAction(c.wrap(CCMoveTo::create(1.f, CCPoint(100, 0))));
    // Three ticks: one starts the clock and two of 0.25 s bring the move to exactly 0.5 s. It is
    // still unfinished when the node exits.
    run(0.5f, 0.25f);
    EXPECT_NEAR(n->getPositionX(), c.expectedAtHalf, 1e-2);
    n->onExit();
    n->release();
  }
}

TEST_F(ActionTest, SequenceSpawnAndRepeatsRunInOrder) {
  Recorder* recorder = new Recorder();
  node->runAction(CCSequence::create(CCMoveBy::create(0.5f, CCPoint(10, 0)),
                                     CCCallFunc::create(recorder, callfunc_selector(Recorder::ping)),
                                     CCSpawn::create(CCMoveBy::create(1.f, CCPoint(0, 10)), CCFadeTo::create(0.5f, 0), nullptr),
                                     CCCallFuncN::create(recorder, callfuncN_selector(Recorder::pingNode)), nullptr));
  // Stops exactly where the first move ends, which shows that the callback fires at that boundary
  // and not a tick later.
  run(0.5f);
  EXPECT_EQ(g_calls, std::vector<std::string>{"ping"});
  expectPoint(node->getPosition(), 10, 0);
  // The sequence is already running, so all 11 ticks count: 0.5 + 1.375 s exceeds its total of 1.5
  // s. The spawn lasts as long as its longer member, and the fade keeps its end value meanwhile.
  run(1.2f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"ping", "node"}));
  expectPoint(node->getPosition(), 10, 10);
  EXPECT_EQ(node->getOpacity(), 0);

  g_calls.clear();
  node->runAction(CCRepeat::create(CCCallFunc::create(recorder, callfunc_selector(Recorder::ping)), 3));
  // Both repeats run side by side on the node. This one takes 4 x 0.2 = 0.8 s and moves x from 10
  // to 14.
  node->runAction(CCRepeat::create(CCMoveBy::create(0.2f, CCPoint(1, 0)), 4));
  run(1.f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"ping", "ping", "ping"}));
  EXPECT_NEAR(node->getPositionX(), 14.f, 1e-3);

  CCAction* forever = CCRepeatForever::create(CCMoveBy::create(0.25f, CCPoint(0, 1)));
  forever->setTag(5);
  node->runAction(forever);
  // 2 s of 0.25 s rounds make 8 rounds, so y goes from 10 to 18. The action never ends by itself
  // and has to be stopped by its tag.
  run(2.f);
  EXPECT_NEAR(node->getPositionY(), 18.f, 1e-3);
  EXPECT_EQ(node->getActionByTag(5), forever);
  node->stopActionByTag(5);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
  recorder->release();
}

// The list and array forms: an array's other objects are passed over, one
// action alone still runs, and nothing at all makes no action.
TEST_F(ActionTest, SequencesAndSpawnsFromArraysAndShortLists) {
  // The string adds no time: the sequence lasts 0.5 + 0.5 = 1 s, and the spawn takes the longer of
  // two equal moves, 0.5 s.
  CCArray* steps = CCArray::create(CCMoveBy::create(0.5f, CCPoint(10, 0)), CCString::create("not an action"),
                                   CCMoveBy::create(0.5f, CCPoint(0, 4)), nullptr);
  CCSequence* seq = CCSequence::create(steps);
  ASSERT_NE(seq, nullptr);
  EXPECT_FLOAT_EQ(seq->getDuration(), 1.f);
  CCSpawn* spawn = CCSpawn::create(steps);
  ASSERT_NE(spawn, nullptr);
  EXPECT_FLOAT_EQ(spawn->getDuration(), 0.5f);
  EXPECT_EQ(CCSequence::create(CCArray::create()), nullptr);
  EXPECT_EQ(CCSpawn::create(static_cast<CCFiniteTimeAction*>(nullptr), nullptr), nullptr);

  // The offsets add up: (10, 0) + (0, 4) + (1, 1) = (11, 5), after 1.5 s in total.
  node->runAction(CCSequence::create(seq, CCSpawn::create(CCMoveBy::create(0.5f, CCPoint(1, 1)), nullptr), nullptr));
  run(1.6f);
  expectPoint(node->getPosition(), 11, 5);
}

TEST_F(ActionTest, CallbacksMayStopActionsAndRemoveTheirTarget) {
  CCNode* parent = CCNode::create();
  parent->onEnter();
  CCNodeRGBA* child = make();
  parent->addChild(child);
  child->release();  // the parent holds it now
  // The removal falls in the tick that reaches 0.25 s, while the manager is stepping this child.
  // The move after it and the parallel move below are both unfinished then, so the cleanup has to
  // drop actions in the middle of an update.
  child->runAction(CCSequence::create(CCDelayTime::create(0.2f), CCRemoveSelf::create(), CCMoveBy::create(1.f, CCPoint(5, 5)), nullptr));
  child->runAction(CCMoveBy::create(1.f, CCPoint(1, 1)));
  run(0.5f);
  EXPECT_EQ(parent->getChildrenCount(), 0u);  // removed, cleaned up, freed without a fault
  parent->onExit();

  Recorder* recorder = new Recorder();
  node->runAction(CCSequence::create(CCCallFunc::create(recorder, callfunc_selector(Recorder::ping)), nullptr));
  CCAction* a = node->runAction(CCMoveBy::create(1.f, CCPoint(3, 0)));
  // Stopped before any tick, so x must still be 0 at the end, even after the resume.
  node->stopAction(a);
  node->pauseSchedulerAndActions();
  run(0.3f);
  EXPECT_TRUE(g_calls.empty());
  node->resumeSchedulerAndActions();
  run(0.3f);
  EXPECT_EQ(g_calls, std::vector<std::string>{"ping"});
  EXPECT_FLOAT_EQ(node->getPositionX(), 0.f);
  recorder->release();
}

TEST_F(ActionTest, CopiesAndReversesRunOnTheirOwn) {
  CCSequence* seq = CCSequence::create(CCMoveBy::create(0.5f, CCPoint(10, 0)), CCScaleBy::create(0.5f, 2.f), nullptr);
  // An action keeps its own target and progress, so a second node needs its own copy. copy()
  // returns an owned reference, which the autorelease below hands to the pool.
  CCAction* copy = static_cast<CCAction*>(seq->copy());
  copy->autorelease();
  CCNodeRGBA* other = make();
  node->runAction(seq);
  other->runAction(copy);
  run(1.1f);
  expectPoint(node->getPosition(), 10, 0);
  expectPoint(other->getPosition(), 10, 0);
  // Undoes the steps last to first: the scale goes from 2 back to 1, then x from 10 back to 0.
  node->runAction(seq->reverse());
  run(1.1f);
  expectPoint(node->getPosition(), 0, 0);
  EXPECT_NEAR(node->getScale(), 1.f, 1e-4);
  other->onExit();
  other->release();
}
