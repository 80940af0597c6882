// Order matters: the application object first (it installs the game log as
// the engine's hooks), then the window, then the launch text; the data folder
// becomes the current directory before the file utilities are first used.
#include "GameEntry.h"

#include "AppDelegate.h"
#include "CCEGLView.h"
#include "ApplicationDataFolder.h"
#include "HeadlessRun.h"
#include "LaunchParams.h"
#include "LaunchText.h"
#include "OpenGLVersionGate.h"
#include "ResourceFileChain.h"
#include "WindowSizing.h"

using namespace cocos2d;

int runGame(int argc, const char* const* argv) {
    setCommandLine(argc, argv);
    AppDelegate app;
    CCEGLView::setGLVersionCheck(checkOpenGLVersionAtStartup);
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    if (view == nullptr) {
        return 1;
    }
    view->setViewName("VeldraGame");

    const std::string launchText = getStartupParams();
    const LaunchChoice choice = applyLaunchText(launchText, getLaunchParams());
    if (choice.fromPlaza) {
        setStartedFromPlaza(true);
        enterApplicationDataFolder(getLaunchParams().appName);  // on failure: stay where we are
    }
    getLaunchParams().launch = choice.module;
    installResourceDecryption();
    setWin32SizeByModule(choice.module);
    if (launchTextAsksHeadless(launchText)) {
        startHeadlessRun(launchTextUpdateTimeLimit(launchText));
    }
    return headlessRunExitStatus(app.run());
}
