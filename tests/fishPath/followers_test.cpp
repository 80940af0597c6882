// The followers keep what they hold alive and let go of it with their
// entries; with no running scene they stay unstarted.
#include <gtest/gtest.h>

#include "CCDirector.h"
#include "CCPhysicsBody.h"
#include "CCPhysicsWorld.h"
#include "CCScene.h"
#include "CScheduleNode.h"
#include "ComplexPath2D.h"
#include "NodeBinder.h"
#include "ObjController.h"
#include "PathController.h"
#include "SceneRuntime.h"

using namespace cocos2d;

namespace {

CCNode* newNode() {
  CCNode* node = new CCNode();
  node->init();
  return node;
}

TEST(Followers, WithoutARunningSceneTheyStayUnstarted) {
  ASSERT_EQ(CCDirector::sharedDirector()->getRunningScene(), nullptr) << "a test before this one left a scene running";
  SceneRuntime::captureLog();
  SceneRuntime::takeLog();
  PathController* controller = PathController::sharedInstance();
  EXPECT_FALSE(controller->isStarted());
  EXPECT_EQ(controller->getParent(), nullptr);
  NodeBinder::sharedInstance()->start();
  EXPECT_FALSE(NodeBinder::sharedInstance()->isStarted());
  EXPECT_FALSE(ObjController::sharedInstance()->isStarted());
  CScheduleNode* timers = CScheduleNode::getInstance();
  EXPECT_EQ(timers->getParent(), nullptr);
  EXPECT_GE(SceneRuntime::takeLog().size(), 6u);

  // The timer node waits for a scene, timers and all.
  timers->addSchedule(0, 1.f, 3);
  SceneRuntime runtime;  // enters a scene
  EXPECT_EQ(CScheduleNode::getInstance(), timers);
  EXPECT_EQ(timers->getParent(), static_cast<CCNode*>(SceneRuntime::runningScene()));
  EXPECT_EQ(timers->scheduleCount(), 1u);
  controller->start();
  EXPECT_TRUE(controller->isStarted());
  ObjController::sharedInstance()->start();
  EXPECT_TRUE(ObjController::sharedInstance()->isStarted());
  ObjController::clear();
}

TEST(Followers, EntriesKeepTheirObjectsAlive) {
  SceneRuntime runtime;
  CCNode* node = newNode();
  CCNode* parent = newNode();
  ComplexPath2D* path = new ComplexPath2D();
  PathController* controller = PathController::sharedInstance();
  NodeBinder* binder = NodeBinder::sharedInstance();

  controller->addPath(1, path, node, 10.f, 0);
  controller->addPath(2, path, node, 10.f, 0);
  binder->bindNode(parent, node, true);
  EXPECT_EQ(node->retainCount(), 4u);
  EXPECT_EQ(path->retainCount(), 3u);
  EXPECT_EQ(parent->retainCount(), 2u);

  controller->addPath(1, path, node, 10.f, 0);  // replaced: the old task lets go
  EXPECT_EQ(node->retainCount(), 4u);
  controller->removePath(2);
  binder->unbindChildNode(node);
  EXPECT_EQ(node->retainCount(), 2u);
  EXPECT_EQ(parent->retainCount(), 1u);

  // A forgotten removal is let go of with the controller.
  PathController::clear();
  EXPECT_EQ(node->retainCount(), 1u);
  EXPECT_EQ(path->retainCount(), 1u);
  node->release();
  parent->release();
  path->release();
}

TEST(Followers, ObjectEntriesKeepTheirNodesAndBodiesAlive) {
  SceneRuntime runtime;
  CCPhysicsWorld* world = CCPhysicsWorld::create();
  world->retain();
  CCPhysicsBody* body = world->createCircleBody(1.f, 5.f);
  CCPhysicsBody* other = world->createCircleBody(1.f, 5.f);
  CCNode* node = newNode();
  body->retain();
  other->retain();
  const unsigned bodyHeld = body->retainCount();
  ObjController* controller = ObjController::sharedInstance();

  controller->addObj(1, node, body);
  controller->addObj(1, node, body);  // replaced by the same pair: still held once
  EXPECT_EQ(node->retainCount(), 2u);
  EXPECT_EQ(body->retainCount(), bodyHeld + 1);
  controller->setBody(1, other);
  EXPECT_EQ(body->retainCount(), bodyHeld);
  controller->setBody(7, body);  // no entry: nothing held
  EXPECT_EQ(body->retainCount(), bodyHeld);
  controller->addObj(2, node, body);
  controller->removeObj(2);
  EXPECT_EQ(node->retainCount(), 2u);
  EXPECT_EQ(body->retainCount(), bodyHeld);

  // A forgotten removal is let go of with the controller.
  ObjController::clear();
  EXPECT_EQ(node->retainCount(), 1u);
  EXPECT_EQ(other->retainCount(), bodyHeld);
  node->release();
  body->release();
  other->release();
  world->release();
}

// Bodies take their nodes' numbers on the next frame only while the
// controller runs; an entry missing its node or body is passed over.
TEST(Followers, BodiesFollowTheirNodesEachFrame) {
  SceneRuntime runtime;
  CCPhysicsWorld* world = CCPhysicsWorld::create();
  world->retain();
  CCPhysicsBody* body = world->createCircleBody(1.f, 5.f);
  CCPhysicsBody* loose = world->createCircleBody(1.f, 5.f);
  CCNode* node = newNode();
  node->setPosition(CCPoint(100.f, 50.f));
  node->setRotation(30.f);
  ObjController* controller = ObjController::sharedInstance();
  controller->addObj(1, node, body);
  controller->addObj(2, nullptr, loose);
  controller->addObj(3, node, nullptr);
  EXPECT_EQ(body->getPositionX(), 0.f);

  SceneRuntime::frame(0.1f);
  EXPECT_FLOAT_EQ(body->getPositionX(), 100.f);
  EXPECT_FLOAT_EQ(body->getPositionY(), 50.f);
  EXPECT_NEAR(body->getRotation(), 30.f, 1e-4);
  EXPECT_NEAR(body->getAngle(), 30.f * 3.14159265f / 180.f, 1e-6);
  EXPECT_EQ(loose->getPositionX(), 0.f);

  controller->stop();
  node->setPosition(CCPoint(-20.f, 5.f));
  SceneRuntime::frame(0.1f);
  EXPECT_FLOAT_EQ(body->getPositionX(), 100.f);
  controller->start();
  SceneRuntime::frame(0.1f);
  EXPECT_FLOAT_EQ(body->getPositionX(), -20.f);
  EXPECT_FLOAT_EQ(body->getPositionY(), 5.f);

  ObjController::clear();
  node->release();
  world->release();
}

}  // namespace
