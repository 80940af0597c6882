// The program's application object: start-up in a fixed order (module
// switch, resource root, crash handler, image decoder, view and design
// resolution, frame rate, script engine and native APIs, first scene), the
// background handling, and shutdown through applicationWillClose.
#pragma once

#include "CCApplication.h"

class AppDelegate : private cocos2d::CCApplication {
 public:
    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillClose() override;

    using cocos2d::CCApplication::run;
};
