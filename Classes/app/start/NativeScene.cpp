// Built from engine nodes only (a colour layer and a label), so it shows that
// the window, the scene graph and text rendering work before any script runs.
#include "NativeScene.h"

#include "CCDirector.h"
#include "CCLabelTTF.h"
#include "CCLayerColor.h"
#include "CCScene.h"
#include "LaunchParams.h"

using namespace cocos2d;

CCScene* createNativeFirstScene() {
    CCScene* scene = CCScene::create();
    if (scene == nullptr) {
        return nullptr;
    }
    CCLayerColor* background = CCLayerColor::create(ccc4(kNativeSceneRed, kNativeSceneGreen, kNativeSceneBlue, 255));
    if (background != nullptr) {
        scene->addChild(background);
    }
    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    CCLabelTTF* title = CCLabelTTF::create(getLaunchParams().launch.c_str(), "Microsoft YaHei", 32);
    if (title != nullptr) {
        title->setPosition(ccp(size.width / 2, size.height / 2));
        scene->addChild(title);
    }
    return scene;
}
