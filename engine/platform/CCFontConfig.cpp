// Loads the font alias rules into fontconfig's current configuration before
// pango creates its font map, so the aliases apply to every label.
#include "CCFontConfig.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <string>

#include "CCCommon.h"
#include "CCFileUtils.h"

namespace cocos2d {

namespace {

const char* kAliasFile = "fonts/veldra-fonts.conf";

// The "same" binding lets the preferred family inherit the match strength of the name it replaces.
const char* kBuiltInAliases =
    "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
    "<alias binding=\"same\"><family>Microsoft YaHei</family><prefer><family>WenQuanYi Micro Hei</family></prefer></alias>"
    "<alias binding=\"same\"><family>微软雅黑</family><prefer><family>WenQuanYi Micro Hei</family></prefer></alias>"
    "<alias binding=\"same\"><family>SimHei</family><prefer><family>WenQuanYi Micro Hei</family></prefer></alias>"
    "<alias binding=\"same\"><family>黑体</family><prefer><family>WenQuanYi Micro Hei</family></prefer></alias>"
    "</fontconfig>";

std::once_flag s_aliasesOnce;

void loadAliases() {
    // fontconfig must be initialised before its current configuration is fetched and extended
    // below.
    if (!FcInit()) {
        CCLog("fontconfig could not be initialised");
        return;
    }
    FcConfig* config = FcConfigGetCurrent();
    CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
    std::string path = fileUtils->fullPathForFilename(kAliasFile);
    // fullPathForFilename returns a missing name unchanged, thus still relative, so the absolute
    // test tells whether the file was found. FcFalse keeps fontconfig from complaining about a bad
    // file, and the built-in copy is tried next.
    if (fileUtils->isAbsolutePath(path) &&
        FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.c_str()), FcFalse)) {
        return;
    }
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kBuiltInAliases), FcFalse)) {
        CCLog("cannot load the font aliases");
    }
}

}  // namespace

// Concurrent callers wait until the first load finishes. Returning after a failure also counts as
// done, so loading is not retried.
void ccLoadFontAliases() { std::call_once(s_aliasesOnce, loadAliases); }

const char* ccDefaultFontFamily() { return "Microsoft YaHei"; }

}  // namespace cocos2d
