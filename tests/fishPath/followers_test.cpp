// The followers keep what they hold alive and let go of it with their
// entries; with no running scene they stay unstarted.
#include <gtest/gtest.h>

#include "CCDirector.h"
#include "CCScene.h"
#include "CScheduleNode.h"
#include "ComplexPath2D.h"
#include "NodeBinder.h"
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
  if (CCDirector::sharedDirector()->getRunningScene() != nullptr) {
    GTEST_SKIP() << "a scene already runs in this process";
  }
  SceneRuntime::captureLog();
  SceneRuntime::takeLog();
  PathController* controller = PathController::sharedInstance();
  EXPECT_FALSE(controller->isStarted());
  EXPECT_EQ(controller->getParent(), nullptr);
  NodeBinder::sharedInstance()->start();
  EXPECT_FALSE(NodeBinder::sharedInstance()->isStarted());
  CScheduleNode* timers = CScheduleNode::getInstance();
  EXPECT_EQ(timers->getParent(), nullptr);
  EXPECT_GE(SceneRuntime::takeLog().size(), 4u);

  // The timer node waits for a scene, timers and all.
  timers->addSchedule(0, 1.f, 3);
  SceneRuntime runtime;  // enters a scene
  EXPECT_EQ(CScheduleNode::getInstance(), timers);
  EXPECT_EQ(timers->getParent(), static_cast<CCNode*>(SceneRuntime::runningScene()));
  EXPECT_EQ(timers->scheduleCount(), 1u);
  controller->start();
  EXPECT_TRUE(controller->isStarted());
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

}  // namespace
