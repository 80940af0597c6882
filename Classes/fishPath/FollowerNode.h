// The start and stop steps shared by the per-frame followers (path
// controller, node binder, object controller): each hangs itself under the
// scene running when it starts and does its work in its per-frame update.
#pragma once

namespace cocos2d {
class CCNode;
}

// Adds the follower to the running scene and schedules its update; false
// (with a log line) when no scene is running, so it stays unstarted.
bool attachFollowerToRunningScene(cocos2d::CCNode* follower, const char* name);
// Cancels the update and takes the follower out of the scene it was added
// to, without cleanup.
void detachFollower(cocos2d::CCNode* follower);
