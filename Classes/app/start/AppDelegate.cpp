// Start-up, background handling and shutdown of the application object.
// The start-up order is fixed; each neighbouring service is called in the
// form start-up needs it (see StartupServices.h).
#include "AppDelegate.h"

#include "BackgroundHandling.h"
#include "BugReportInfo.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCFileUtils.h"
#include "CCImage.h"
#include "GameLog.h"
#include "HeadlessRun.h"
#include "NativeApiRegistration.h"
#include "StartupServices.h"
#include "Updater.h"
#include "CurlGlobal.h"

using namespace cocos2d;

namespace {

void logPurgeStep(const char* text) {
    appLog(text);
}

void logFrameStatistics(const char* text) {
    appLog(text);
}

// The background handling's effects on the director, the audio engine and the scripts.
class EngineBackgroundEffects : public BackgroundEffects {
 public:
    void sendDeviceMsg(const char* message) override { ::sendDeviceMsg(message); }
    void stopAnimation() override { CCDirector::sharedDirector()->stopAnimation(); }
    void startAnimation() override { CCDirector::sharedDirector()->startAnimation(); }
    bool isMusicPlaying() override { return CocosDenshion::SimpleAudioEngine::sharedEngine()->isBackgroundMusicPlaying(); }
    void pauseMusic() override { CocosDenshion::SimpleAudioEngine::sharedEngine()->pauseBackgroundMusic(); }
    void resumeMusic() override { CocosDenshion::SimpleAudioEngine::sharedEngine()->resumeBackgroundMusic(); }
    void clearOrientationCallback() override { ::clearOrientationCallback(); }
    void redrawRunningSceneFor(float seconds) override { ::redrawRunningSceneFor(seconds); }
};

// The record of a crash report names the updater's application version.
std::string updaterAppVersion() {
    return Updater::getInstance().getAppVersion();
}

BackgroundState& backgroundState() {
    static BackgroundState state;
    return state;
}

}  // namespace

AppDelegate::AppDelegate() {
    CCDirector* director = CCDirector::sharedDirector();
    s_pfnPurgeLogHook = logPurgeStep;
    director->setStatsLogCallback(logFrameStatistics);
}

AppDelegate::~AppDelegate() {
    CocosDenshion::SimpleAudioEngine::end();
}

bool AppDelegate::applicationDidFinishLaunching() {
    CCDirector* director = CCDirector::sharedDirector();
    director->setSwitchGameCallback(switchToGameModule);
    CCFileUtils::sharedFileUtils()->addSearchPath("");
    setAppVersionSource(updaterAppVersion);
    installCrashHandler();
    setImageDecoderHook(decodeGifImage);
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    director->setOpenGLView(view);
    view->setKeyStrokeHook(dispatchKeyStroke);
    view->setDesignResolutionSize(768, 1367, kResolutionFixedWidth);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    registerNativeApis(createScriptEngine());
    // libcurl's global set-up is not thread-safe: do it here, on the main
    // thread, before the update scene or a script starts any transfer.
    ensureCurlGlobalInit();
    setStartScriptOutcomeHook(onStartScriptOutcome);
    setUpdateFailureHook(onUpdateCheckFailure);
    director->runWithScene(UpdaterScene::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    EngineBackgroundEffects effects;
    backgroundState().enterBackground(effects);
}

void AppDelegate::applicationWillEnterForeground() {
    EngineBackgroundEffects effects;
    backgroundState().enterForeground(effects);
}

void AppDelegate::applicationWillClose() {
    CCDirector::sharedDirector()->end();
}
