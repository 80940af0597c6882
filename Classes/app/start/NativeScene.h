// The first scene drawn by the native side while the update scene and the
// script runtime are not there: a coloured background with the module's name.
#pragma once

namespace cocos2d {
class CCScene;
}

// Background colour of the native first scene (also checked by the end-to-end test).
const unsigned char kNativeSceneRed = 24;
const unsigned char kNativeSceneGreen = 96;
const unsigned char kNativeSceneBlue = 72;

cocos2d::CCScene* createNativeFirstScene();
