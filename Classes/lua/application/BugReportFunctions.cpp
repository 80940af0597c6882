// Bug-report functions for the scripts; see BugReportFunctions.h.
#include "BugReportFunctions.h"

#include <cmath>
#include <cstdint>
#include <system_error>
#include <thread>

#include "BugReportInfo.h"
#include "CrashHandler.h"
#include "GameLog.h"

namespace {

uint32_t userIdFrom(double value) {
    if (!std::isfinite(value)) return 0;
    const double limit = 9.2e18;  // inside int64_t, so the conversion is defined
    const double clamped = value < -limit ? -limit : value > limit ? limit : value;
    return static_cast<uint32_t>(static_cast<int64_t>(clamped));
}

}  // namespace

void setBugHandlerUserIDLua(double userId) {
    setBugReportUserId(userIdFrom(userId));
}

std::string getInfoJsonLua(const char* luaStack) {
    return buildInfoJson(luaStack != nullptr ? luaStack : "");
}

void sendBugReportLua(const char* luaStack) {
    writeInfoJson(buildInfoJson(luaStack != nullptr ? luaStack : ""));
    try {
        std::thread([] { appLog("in sendBugReport"); }).detach();
    } catch (const std::system_error&) {
        appLog("in sendBugReport");  // no thread to be had: the line goes from here
    }
}
