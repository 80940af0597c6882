// Empty stand-ins for services of subsystems that have not landed yet. Each
// sits in its own section; whoever builds the real service deletes its
// section here in the same commit.
#include "StartupServices.h"

#include "CCActionInstant.h"
#include "CCScene.h"
#include "HeadlessRun.h"
#include "NativeScene.h"
#include "ScriptModuleReset.h"

// ---- tolua_physics_open: replaced when the physics wrapper lands ----
int tolua_physics_open(lua_State*) {
    return 0;
}

// ---- registerPlatformScriptApi: replaced when the window and platform API lands ----
int registerPlatformScriptApi(lua_State*) {
    return 1;
}

// ---- installCrashHandler: replaced when crash handling lands ----
void installCrashHandler() {}

// ---- decodeGifImage: replaced when the GIF decoder lands ----
unsigned char decodeGifImage(const unsigned char*, unsigned int, unsigned short*, unsigned short*, int*,
                             unsigned char**, bool*, bool*) {
    return 0;
}

// ---- sendDeviceMsg: replaced when the device-message functions land ----
void sendDeviceMsg(const std::string&) {}

// ---- redrawRunningSceneFor: replaced when the script API's RedrawAction lands ----
void redrawRunningSceneFor(float) {}

// ---- UpdaterScene::scene: replaced when the update scene lands ----
// Goes on at once, as the update scene does when no update is asked for: the
// native first scene is shown and, once it runs, the scripts start with
// require "plaza/main" (a module without scripts keeps the native scene and
// its headless watcher).
namespace {
class MainScriptStarter : public cocos2d::CCObject {
 public:
    void start() {
        if (runMainScript()) {
            stopHeadlessRun();  // the scripts end a headless run themselves
        }
    }
};
}  // namespace

cocos2d::CCScene* UpdaterScene::scene() {
    cocos2d::CCScene* scene = createNativeFirstScene();
    if (scene != nullptr) {
        MainScriptStarter* starter = new MainScriptStarter();
        scene->runAction(cocos2d::CCCallFunc::create(starter, callfunc_selector(MainScriptStarter::start)));
        starter->release();  // the action keeps it
    }
    return scene;
}

// ---- SimpleAudioEngine: replaced when the audio back end lands ----
namespace CocosDenshion {
SimpleAudioEngine* SimpleAudioEngine::sharedEngine() {
    static SimpleAudioEngine engine;
    return &engine;
}
void SimpleAudioEngine::end() {}
bool SimpleAudioEngine::isBackgroundMusicPlaying() {
    return false;
}
void SimpleAudioEngine::pauseBackgroundMusic() {}
void SimpleAudioEngine::resumeBackgroundMusic() {}
void SimpleAudioEngine::stopBackgroundMusic(bool) {}
void SimpleAudioEngine::stopAllEffects() {}
void SimpleAudioEngine::clear() {}
}  // namespace CocosDenshion

// ---- purgeSharedAnimationCache: replaced when the animation cache lands ----
void purgeSharedAnimationCache() {}

// ---- readLoadingScreenConfig, showLoadingScreen: replaced when the update scene lands ----
void readLoadingScreenConfig(const std::string&, const std::string&, LoadingScreenConfig&) {}
void showLoadingScreen(cocos2d::CCLayer*, const LoadingScreenConfig&) {}
