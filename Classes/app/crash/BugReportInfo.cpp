// The record goes through a JSON writer, so whatever the stack text or the
// device strings hold, the record stays one valid object.
#include "BugReportInfo.h"

#include <cstdio>
#include <ctime>

#include "CrashHandler.h"
#include "FlatJsonObject.h"
#include "GameLog.h"
#include "LaunchParams.h"

// Collects the facts of a bug report into one text and saves that text. buildInfoJson joins the
// caller's stack text with the local time, the launch parameters and the shared device cache, and
// writeInfoJson stores a finished text. The cache is created on the first call and handed out by
// reference, so a change made through one reference shows in the next record.
DeviceAttributesCache& deviceAttributesCache() {
    static DeviceAttributesCache cache;
    return cache;
}

namespace {

std::string (*s_appVersionSource)() = nullptr;

std::string localTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace

void setAppVersionSource(std::string (*source)()) {
    s_appVersionSource = source;
}

std::string buildInfoJson(const std::string& luaStack) {
    const DeviceAttributesCache& device = deviceAttributesCache();
    const std::string text = flatJsonObject({
        {"platform", "win32"},
        {"luastack", luaStack},
        {"localtime", localTimeText()},
        {"provider", device.provider},
        {"resolution", device.resolution},
        {"os", device.os},
        {"network_type", device.networkType},
        {"device_type", device.deviceType},
        {"appname", getLaunchParams().appName},
        {"appversion", s_appVersionSource != nullptr ? s_appVersionSource() : std::string()},
    });
    appLog(text);
    return text;
}

bool writeInfoJson(const std::string& text) {
    const std::string path = getDumpFolder() + "/info.json";
    appLog(path);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    // Buffered bytes may reach the disk as late as fclose, so both results count. The return tests
    // fclose first, so a short write still closes the file.
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}
