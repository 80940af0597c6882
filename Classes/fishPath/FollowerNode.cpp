#include "FollowerNode.h"

#include "CCCommon.h"
#include "CCDirector.h"
#include "CCScene.h"

using namespace cocos2d;

bool attachFollowerToRunningScene(CCNode* follower, const char* name) {
  CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
  if (scene == nullptr) {
    CCLog("%s: no running scene; not started", name);
    return false;
  }
  scene->addChild(follower);
  follower->scheduleUpdate();
  return true;
}

void detachFollower(CCNode* follower) {
  follower->unscheduleUpdate();
  // The scene it was added to may no longer be the running one.
  follower->removeFromParentAndCleanup(false);
}
