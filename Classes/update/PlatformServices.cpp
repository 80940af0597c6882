// Small and platform-bound on purpose: a real package installer or quit
// path on another platform replaces only this file.
#include "PlatformServices.h"

#include "CCDirector.h"
#include "CCFrameGate.h"
#include "GameLog.h"
#include "StartupServices.h"

const char* getPlatformName() {
    return "win32";
}

bool installApp(const std::string& packagePath) {
    appLog("installApp: no package installer on this platform; " + packagePath + " was not installed");
    return false;
}

namespace {

void quitLikeTheScripts() {
    cocos2d::s_bFrameSkipping = false;
    sendDeviceMsg("close");
    cocos2d::CCDirector::sharedDirector()->end();
}

}  // namespace

void qvQuitApp() {
    quitLikeTheScripts();
}

void thirdQuitApp() {
    quitLikeTheScripts();
}
