// getStartupParams joins the kept command line with the director's switch
// state; it lives apart from the pure launch-text functions so those need no
// director.
#include "CCDirector.h"
#include "LaunchText.h"

std::string getStartupParams() {
    return buildStartupParams(getCommandLine(), cocos2d::CCDirector::sharedDirector()->m_strSwitchModule,
                              getLaunchParams().launch);
}
