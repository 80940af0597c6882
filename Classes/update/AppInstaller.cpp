// The package query speaks the logon server's reply protocol of the version
// query (chunks, end, error text) with its own handling of the reply.
#include "AppInstaller.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <cstring>

#include "CCUserDefault.h"
#include "GameLog.h"
#include "GbkText.h"
#include "LaunchParams.h"
#include "ModuleUpdater.h"
#include "OutsideLogText.h"
#include "PlatformServices.h"
#include "UpdateSettings.h"

namespace {

// A missing member and one of another type both give an empty string, so callers need no check of
// their own.
std::string stringMember(const rapidjson::Value& object, const char* key) {
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsString()) return std::string();
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

}  // namespace

// Fills two 32-byte halves, with the name and user id in the first and the platform in the second.
// Name "abc" takes bytes 0 to 2, byte 3 stays zero, byte 4 is the colon and bytes 5 to 8 hold the
// id, lowest byte first. A text of 32 bytes or more is left out, so a zero always ends the ones
// copied.
std::string buildAppVersionRequest(const std::string& appName, uint32_t userId, const std::string& platformName) {
    char payload[64] = {};
    const size_t n = appName.size();
    if (n < 32) std::memcpy(payload, appName.data(), n);
    // The id ends at byte n + 5, so 26 is the longest name that keeps it inside the first half.
    // Names of 27 to 31 bytes go without an id.
    if (n <= 26) {
        payload[n + 1] = ':';
        for (int i = 0; i < 4; ++i) payload[n + 2 + i] = static_cast<char>((userId >> (8 * i)) & 0xFF);
    }
    if (platformName.size() < 32) std::memcpy(payload + 32, platformName.data(), platformName.size());
    return std::string(payload, sizeof(payload));
}

// Text without leading digits, including an absent setting's empty text, gives 0.
uint32_t currentUserId() {
    const std::string text = cocos2d::CCUserDefault::sharedUserDefault()->getStringForKey("curuserid");
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

// One shared object means one socket, callback and reply: a new start replaces the request before
// it.
AppInstaller& AppInstaller::getInstance() {
    static AppInstaller instance;
    return instance;
}

void AppInstaller::downloadAndInstall(const std::string& appName, AppProgressCallback callback, void* context) {
    getInstance().start(appName, callback, context);
}

AppInstaller::AppInstaller() {
    m_socket.setSocketHandler(this);
}

AppInstaller::~AppInstaller() {
    // Detached first, so closing the socket cannot call back into an object being destroyed.
    m_socket.setSocketHandler(nullptr);
    m_socket.closeSocket();
}

// The text may be null and is lent only for the call, since some callers pass a local string's
// buffer. The cast merely fits the callback's type; literals also come through here, so a callback
// must not write to it.
void AppInstaller::report(int code, const char* text) {
    if (m_callback != nullptr) m_callback(m_context, code, const_cast<char*>(text));
}

void AppInstaller::start(const std::string& appName, AppProgressCallback callback, void* context) {
    if (m_socket.isConnected()) m_socket.close();
    // Stored before connecting, because OnConnect and the reply handling read them.
    m_callback = callback;
    m_context = context;
    m_appName = appName;
    const LaunchParams& params = getLaunchParams();
    std::string host = params.logonAddr;
    int port = params.logonPort;
    // Host and port are replaced together, so the launch port is used only with the launch host.
    if (host.empty()) {
        host = builtInLogonHost();
        port = kDefaultLogonPort;
    }
    appLog("Connecting logon server " + host + ": " + std::to_string(port) + " for data of app: " + appName);
    m_socket.connect(host.c_str(), static_cast<uint16_t>(port), true);
}

void AppInstaller::OnConnect(bool connected) {
    if (!connected) {
        appLog("Connect failed.");
        report(kModuleUpdateFailed, "连接失败。");
        return;
    }
    appLog("Connected, querying simple version...");
    // Chunks are appended, so remains of an earlier reply would corrupt this one.
    m_reply.clear();
    const std::string request = buildAppVersionRequest(m_appName, currentUserId(), getPlatformName());
    // The request is 64 bytes whatever the names, so the 16-bit size cannot overflow.
    m_socket.sendData(kMainUpdate, kSubAppVersionQuery, request.data(), static_cast<uint16_t>(request.size()));
}

void AppInstaller::OnMessage(uint16_t mainCmd, uint16_t subCmd, const void* payload, uint16_t payloadSize) {
    if (mainCmd != kMainUpdate) return;
    if (subCmd == kSubReplyChunk) {
        appendReplyChunk(payload, payloadSize, m_reply);
    } else if (subCmd == kSubReplyEnd) {
        m_socket.close();
        // Converted only once all chunks are joined, because a two-byte GBK character may be split
        // between two of them. The text is cut at its first zero, or kept whole if it has none.
        m_reply = gbkToUtf8(m_reply.substr(0, m_reply.find('\0')));
        appLog("Parsing simple version...");
        parseSimpleVersion();
    } else if (subCmd == kSubReplyError) {
        m_socket.close();
        const std::string text = gbkToUtf8(payloadText(payload, payloadSize));
        report(kModuleUpdateFailed, text.c_str());
        appLog(outsideTextForLog(text));
    }
}

// Address "A", update version "7", app "game" and package version "1.2" give
// "A/7/AppFiles/game.1.2_7.zip".
std::string AppInstaller::packageUrl() const {
    return m_updateAddress + "/" + m_updateVersion + "/AppFiles/" + m_appName + "." + m_apkinfo.version + "_" +
           m_updateVersion + ".zip";
}

// Turns the joined reply into a package description and starts the download. It needs m_reply
// already in UTF-8 and m_appName from start.
void AppInstaller::parseSimpleVersion() {
    rapidjson::Document document;
    document.Parse(m_reply.c_str(), m_reply.size());
    if (document.HasParseError() || !document.IsObject()) {
        appLog("Parse failed.");
        report(kModuleUpdateFailed, nullptr);
        return;
    }
    const auto address = document.FindMember("UpdateAddress");
    if (address != document.MemberEnd() && address->value.IsString()) {
        m_updateAddress.assign(address->value.GetString(), address->value.GetStringLength());
    }
    // packageUrl adds its own slash, so one at the end is removed here. The empty test must come
    // first, as back() needs a character.
    if (!m_updateAddress.empty() && m_updateAddress.back() == '/') m_updateAddress.pop_back();
    const auto simpleVersion = document.FindMember("SimpleVersion");
    if (simpleVersion == document.MemberEnd() || !simpleVersion->value.IsObject()) {
        appLog("SimpleVersion = nil.");
        return;
    }
    // Starts from a fresh value, so fields this reply lacks do not keep those of the previous
    // query.
    PackageInfo info;
    const auto apk = simpleVersion->value.FindMember("apkinfo");
    if (apk != simpleVersion->value.MemberEnd() && apk->value.IsObject()) {
        info.version = stringMember(apk->value, "version");
        info.md5 = stringMember(apk->value, "md5");
        const auto size = apk->value.FindMember("size");
        if (size != apk->value.MemberEnd() && size->value.IsInt()) info.size = size->value.GetInt();
    }
    m_apkinfo = info;
    m_updateVersion = stringMember(simpleVersion->value, "updateversion");
    AppUpdater& updater = AppUpdater::getInstance();
    // Set before downloadApp, so the download reports to whoever asked for the installation.
    updater.callback = m_callback;
    updater.context = m_context;
    AppUpdater::downloadApp(packageUrl(), m_apkinfo.size, m_appName, m_apkinfo.md5);
}

AppUpdater& AppUpdater::getInstance() {
    static AppUpdater instance;
    return instance;
}

void AppUpdater::downloadAppFromURL(const std::string& url, AppProgressCallback callback, void* context) {
    AppUpdater& updater = getInstance();
    updater.callback = callback;
    updater.context = context;
    // A bare address brings no package data, so the size is 0 and the name a fixed one.
    downloadApp(url, 0, "app", "");
}

void AppUpdater::report(int code, void* data) {
    if (callback != nullptr) callback(context, code, data);
}

// Completion is reported before the installation is tried, so a callback can receive a failure
// after it. Success quits the program without a further report.
void AppUpdater::install(const std::string& path) {
    report(kPackageComplete, nullptr);
    std::string failure;
    if (installApp(path, &failure)) {
        qvQuitApp();
        return;
    }
    // Nothing was installed: say why rather than end as if it had been.
    report(kModuleUpdateFailed, const_cast<char*>(failure.c_str()));
}
