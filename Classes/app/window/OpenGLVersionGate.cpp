// OpenGL version gate; see OpenGLVersionGate.h.
#include "OpenGLVersionGate.h"

#include <cstdlib>

#include "CCMessageBox.h"
#include "CompatibilityDownload.h"
#include "GameLog.h"
#include "ProgramLaunch.h"

#ifndef VELDRA_DRIVER_TOOL_URL
#define VELDRA_DRIVER_TOOL_URL "http://www.ludashi.com/"
#endif

const char* const kGLTooOldTitle = "OpenGL版本太旧";

float leadingVersionNumber(const std::string& versionText) {
    // strtod reads the longest leading decimal ("2.1" of "2.1.0"), locale
    // aside: version texts always use a point.
    const char* begin = versionText.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    // Text with no leading number leaves end at begin and gives 0, which judgeGLVersion counts as
    // a missing driver.
    return end == begin ? 0.0f : static_cast<float>(value);
}

GLVersionVerdict judgeGLVersion(float version) {
    // The bounds allow for float rounding. 1.1f lies slightly above 1.1 yet below 1.100001, so
    // "1.1.0" counts as a missing driver, while "1.4" falls through to the next test.
    if (version < 1.100001f) return GLVersionVerdict::kDriverMissing;
    // 2.1f is slightly less than 2.1; comparing with 2.099 still lets "2.1.0" pass.
    if (version < 2.099f) return GLVersionVerdict::kNeedsCompatibilityPackage;
    return GLVersionVerdict::kSupported;
}

std::string driverMissingText() {
    return "您可能还没有安装显卡驱动，请下载安装最新的显卡驱动程序。\r\n"
           "推荐使用“鲁大师”安装最新的显卡驱动，是否现在就去鲁大师的网站下载？\r\n"
           "（如果您使用的是Windows Server系统，也请检查硬件加速功能有没有完全启用。）";
}

std::string compatibilityOfferText(const std::string& versionText) {
    return "需要OpenGL 2.1或更高的版本 (您的版本是 " + versionText +
           ")，请更新您的显卡驱动程序。\r\n您也可以直接下载我们的旧显卡兼容文件，是否要马上下载？\r\n";
}

// The player's answer decides only whether the page or download opens. Both low verdicts return
// false after Yes and No alike, so the caller ends the process either way.
bool runOpenGLVersionGate(const std::string& versionText, const GLVersionGateEffects& effects) {
    switch (judgeGLVersion(leadingVersionNumber(versionText))) {
        case GLVersionVerdict::kDriverMissing:
            if (effects.askYesNo(driverMissingText(), kGLTooOldTitle)) effects.openWebPage(VELDRA_DRIVER_TOOL_URL);
            return false;
        case GLVersionVerdict::kNeedsCompatibilityPackage:
            if (effects.askYesNo(compatibilityOfferText(versionText), kGLTooOldTitle)) {
                effects.runCompatibilityDownload();
            }
            return false;
        case GLVersionVerdict::kSupported:
            return true;
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return true;
}

void checkOpenGLVersionAtStartup(const char* versionText) {
    GLVersionGateEffects effects;
    effects.askYesNo = [](const std::string& text, const std::string& title) {
        return cocos2d::CCShowMessageBox(text.c_str(), title.c_str(), cocos2d::kCCMessageBoxYesNo) ==
               cocos2d::kCCMessageBoxAnswerYes;
    };
    effects.openWebPage = [](const std::string& url) { openWithDefaultHandler(url); };
    effects.runCompatibilityDownload = [] { runCompatibilityDownload(); };
    // A null text is judged like an empty one: version 0, driver missing.
    if (!runOpenGLVersionGate(versionText ? versionText : "", effects)) {
        appLog("OpenGL driver too old: the program ends");
        // Static destructors and atexit handlers still run here, but the local objects of the
        // calling functions are not destroyed.
        std::exit(0);
    }
}
