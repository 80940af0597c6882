// RedrawAction; see RedrawAction.h.
#include "RedrawAction.h"

#include "CCDirector.h"
#include "CCFrameGate.h"
#include "CCScene.h"

using namespace cocos2d;

namespace {
// Frames the gate draws after each step, bridging the gaps between steps.
constexpr int kRedrawFramesPerStep = 4;
}  // namespace

RedrawAction* RedrawAction::create(float duration) {
    RedrawAction* action = new RedrawAction();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

void RedrawAction::update(float) {
    s_nRedrawFrames = kRedrawFramesPerStep;
}

void redrawRunningSceneFor(float seconds) {
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    if (scene != nullptr) scene->runAction(RedrawAction::create(seconds));
}
