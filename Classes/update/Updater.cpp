// The version query over the program's TCP client. The reply arrives in
// chunks (sub command 100) and is parsed once the end (101) arrives; the
// manifest is kept for the module updater and the package installer. The
// Impl has no time limit of its own: the start scene cancels after 10 s.
// A cancelled or replaced query's socket events can still be queued when the
// next query starts; they are told apart by the query each started connection
// belongs to and dropped, so the caller hears of its current query only.
#include "Updater.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <cstring>

#include "CCCommon.h"
#include "CCFileUtils.h"
#include "GameLog.h"
#include "GbkText.h"
#include "LaunchParams.h"
#include "OutsideLogText.h"
#include "PlatformServices.h"
#include "UpdateSettings.h"
#include "UpdaterImpl.h"
#include "ModuleJob.h"

namespace {

// Absent keys and values of another type both come back as an empty string, so callers can't tell
// them from an empty text. FindMember needs a JSON object, which is why the callers check IsObject
// first. Passing the length keeps a NUL inside the text.
std::string stringMember(const rapidjson::Value& object, const char* key) {
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsString()) return std::string();
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

// Each field that is missing or of the wrong type keeps its default, so a bad record gives empty
// texts and size 0 rather than an error. A size written as a string or too large for 32 bits
// counts as missing.
PackageInfo readPackageInfo(const rapidjson::Value& simpleVersion) {
    PackageInfo info;
    const auto member = simpleVersion.FindMember("apkinfo");
    if (member == simpleVersion.MemberEnd() || !member->value.IsObject()) return info;
    info.version = stringMember(member->value, "version");
    info.md5 = stringMember(member->value, "md5");
    const auto size = member->value.FindMember("size");
    if (size != member->value.MemberEnd() && size->value.IsInt()) info.size = size->value.GetInt();
    return info;
}

// An entry is an array of name and integer version: ["game", 12] gives name "game" and version
// "12". The number becomes text because isModuleCurrent compares it with the text in the installed
// version file. A version that is not an integer leaves the field empty.
ModuleVersion readModuleVersion(const rapidjson::Value& entry) {
    ModuleVersion module;
    if (!entry.IsArray()) return module;
    if (entry.Size() > 0 && entry[0].IsString()) module.name.assign(entry[0].GetString(), entry[0].GetStringLength());
    if (entry.Size() > 1 && entry[1].IsInt()) module.version = std::to_string(entry[1].GetInt());
    return module;
}

// The field is 32 bytes and must already be zeroed. At most 31 bytes are copied, which leaves a
// closing NUL; a text of 32 bytes or more is left out entirely, not cut, so its field stays all
// zero.
void copyField(char* field, const std::string& text) {
    if (text.size() < 32) std::memcpy(field, text.data(), text.size());
}

}  // namespace

// Works on the manifest in place, so members the reply does not give keep the value of an earlier
// reply or the built-in default. The parse check comes before the first write, which is what
// leaves the manifest unchanged on NotJson.
ManifestParse applyManifest(const std::string& replyText, Manifest& manifest) {
    rapidjson::Document document;
    document.Parse(replyText.c_str(), replyText.size());
    if (document.HasParseError() || !document.IsObject()) return ManifestParse::NotJson;

    const auto address = document.FindMember("UpdateAddress");
    if (address != document.MemberEnd() && address->value.IsString()) {
        manifest.updateAddress.assign(address->value.GetString(), address->value.GetStringLength());
    }
    // fileUrl puts its own '/' after the address, so one trailing slash is taken off here. This
    // also covers an address kept from before when the reply names none.
    if (!manifest.updateAddress.empty() && manifest.updateAddress.back() == '/') manifest.updateAddress.pop_back();

    // The thread count is expected as a JSON string: "5" gives 5, while a bare number 5 is ignored
    // and the earlier count stays. Text that does not start with a number gives 0.
    const auto threads = document.FindMember("MaxDownloadThread");
    if (threads != document.MemberEnd() && threads->value.IsString()) {
        const long value = std::strtol(threads->value.GetString(), nullptr, 10);
        // long can be wider than int, so the value is clamped before the cast: "3000000000"
        // becomes 2147483647 where long has 64 bits.
        manifest.maxDownloadThread = value > 2147483647L ? 2147483647 : value < -2147483647L ? -2147483647
                                                                                             : static_cast<int>(value);
    }

    // Emptied before the "SimpleVersion" check, so that a reply without one does not leave an
    // earlier reply's modules behind. The package record and update version are not reset on that
    // path.
    manifest.modules.clear();
    const auto simpleVersion = document.FindMember("SimpleVersion");
    if (simpleVersion == document.MemberEnd() || !simpleVersion->value.IsObject()) {
        return ManifestParse::NoSimpleVersion;
    }
    manifest.apkinfo = readPackageInfo(simpleVersion->value);
    manifest.updateVersion = stringMember(simpleVersion->value, "updateversion");
    const auto modules = simpleVersion->value.FindMember("modules");
    if (modules != simpleVersion->value.MemberEnd() && modules->value.IsArray()) {
        for (const rapidjson::Value& entry : modules->value.GetArray()) {
            ModuleVersion module = readModuleVersion(entry);
            // When a name occurs twice, the later entry replaces the earlier one. Entries without
            // a readable name all land under the empty key.
            manifest.modules[module.name] = module;
        }
    }
    return ManifestParse::Stored;
}

std::string buildSimpleVersionRequest(const std::string& appName, const std::string& platformName,
                                      const std::string& appVersion) {
    // Three fields of 32 bytes at offsets 0, 32 and 64. The zero fill supplies the padding and the
    // closing NULs that copyField does not write.
    char payload[96] = {};
    copyField(payload, appName);
    // The servers know this client's platform as "win".
    copyField(payload + 32, platformName == "win32" ? std::string("win") : platformName);
    copyField(payload + 64, appVersion);
    return std::string(payload, sizeof(payload));
}

void appendReplyChunk(const void* payload, uint16_t payloadSize, std::string& reply) {
    if (payloadSize < 2) return;
    const unsigned char* bytes = static_cast<const unsigned char*>(payload);
    // The length is put together byte by byte, so it does not depend on the machine's byte order:
    // bytes 05 01 give 5 + 256 = 261. If a 10-byte payload claims 20 bytes, the 8 that follow the
    // length are appended.
    const size_t length = bytes[0] | (bytes[1] << 8);
    const size_t available = payloadSize - 2u;
    reply.append(reinterpret_cast<const char*>(bytes + 2), length < available ? length : available);
}

// The search for the NUL is bounded by the payload size, since the payload need not contain one. A
// null payload gives an empty text.
std::string payloadText(const void* payload, uint16_t payloadSize) {
    const char* text = static_cast<const char*>(payload);
    if (text == nullptr) return std::string();
    const void* nul = std::memchr(text, 0, payloadSize);
    return std::string(text, nul != nullptr ? static_cast<const char*>(nul) - text : payloadSize);
}

// ---- Updater::Impl ----

Updater::Impl::Impl(Updater* owner_)
    : owner(owner_), fetchPool([this](const FileFetchResult& result) { onFetchResult(result); }) {
    socket.setSocketHandler(this);
    // These values hold until a manifest replaces them, and remain for whatever a manifest leaves
    // out.
    manifest.updateAddress = builtInUpdateAddress();
    manifest.maxDownloadThread = 3;
    unsigned long size = 0;
    // getFileData hands over a new[] buffer, freed below once the version has been copied out. If
    // the file is missing or not a JSON object, appVersion stays empty and the query carries an
    // all-zero version field.
    unsigned char* data = cocos2d::CCFileUtils::sharedFileUtils()->getFileData("appversion.json", "rb", &size);
    if (data != nullptr) {
        rapidjson::Document document;
        document.Parse(reinterpret_cast<const char*>(data), size);
        if (!document.HasParseError() && document.IsObject()) appVersion = stringMember(document, "applicationversion");
        delete[] data;
    }
}

Updater::Impl::~Impl() {
    // The callback goes first and the handler is detached before the socket closes, so closing
    // cannot call back into the caller or into this half-destroyed object.
    callback = nullptr;
    socket.setSocketHandler(nullptr);
    socket.closeSocket();
}

void Updater::Impl::report(int event) {
    if (callback != nullptr) callback(context, event);
}

// Gives a query at most one failure report. The flag is set before the callback runs, so a nested
// call from there finds the query decided and returns.
void Updater::Impl::failCurrentQuery() {
    if (currentQueryDecided) return;
    currentQueryDecided = true;
    appLog("Connect failed.");
    report(kUpdaterConnectFailed);
}

// The front of the deque is the connection whose events are being delivered. If query 4 was
// cancelled and 5 started, the deque is {4, 5}: events are dropped until OnDisconnect removes 4,
// and then those of 5 pass.
bool Updater::Impl::dispatchingForOpenQuery() const {
    return !connectionQueries.empty() && connectionQueries.front() == currentQuery && !currentQueryDecided;
}

void Updater::Impl::OnConnect(bool connected) {
    if (!dispatchingForOpenQuery()) return;
    if (!connected) {
        failCurrentQuery();
        return;
    }
    appLog("Connected, querying simple version...");
    report(kUpdaterConnected);
    // Chunks are appended across messages, so the remains of an earlier query must go before the
    // first chunk of this one arrives.
    reply.clear();
    appLog("Force Update appversion: = ");
    appLog(outsideTextForLog(appVersion));
    const std::string request = buildSimpleVersionRequest(getLaunchParams().appName, getPlatformName(), appVersion);
    socket.sendData(kMainUpdate, kSubSimpleVersionQuery, request.data(), static_cast<uint16_t>(request.size()));
}

void Updater::Impl::OnMessage(uint16_t mainCmd, uint16_t subCmd, const void* payload, uint16_t payloadSize) {
    // An earlier connection's packets must not feed this query's reply or
    // manifest, nor close the connection the socket holds now.
    if (mainCmd != kMainUpdate || !dispatchingForOpenQuery()) return;
    switch (subCmd) {
        case kSubReplyChunk:
            appendReplyChunk(payload, payloadSize, reply);
            break;
        case kSubReplyEnd:
            report(kUpdaterReplyComplete);
            // The reply is already complete in memory, so the connection can be closed before
            // parsing. Its end is reported separately, by OnDisconnect.
            socket.close();
            // The text is cut at its first NUL before conversion; without a NUL, find gives npos
            // and the whole reply is kept. Cutting the raw bytes is sound because no GBK
            // double-byte character contains a zero byte.
            reply = gbkToUtf8(reply.substr(0, reply.find('\0')));
            appLog("Parsing simple version for download...");
            parseManifest();
            break;
        case kSubReplyError: {
            socket.close();
            const std::string text = gbkToUtf8(payloadText(payload, payloadSize));
            // Marked decided before the report, so a cancelQuery made from the callback or later
            // adds no second failure. The server's text goes to the log; the caller gets just the
            // event code.
            currentQueryDecided = true;
            report(kUpdaterServerError);
            appLog(outsideTextForLog(text));
            break;
        }
        case kSubNoUpdate:
            socket.close();
            currentQueryDecided = true;
            report(kUpdaterNoUpdate);
            appLog("SUB_GP_RES_NEED_NOT_UPDATE");
            break;
        default:
            break;
    }
}

void Updater::Impl::OnDisconnect() {
    const bool currentConnection = !connectionQueries.empty() && connectionQueries.front() == currentQuery;
    // Whether this is the current connection is worked out before the pop, because the front entry
    // identifies it. Popping before the report means isConnectionActive already answers false
    // inside the callback.
    if (!connectionQueries.empty()) connectionQueries.pop_front();
    // The current query's end is reported even after it was cancelled: the
    // caller waits for it before the socket can take the next query.
    if (currentConnection) report(kUpdaterDisconnected);
    cocos2d::CCLog("OnDeconnected");
}

void Updater::Impl::parseManifest() {
    // Both a usable and an unusable manifest settle the query, so it is marked decided before any
    // callback runs. applyManifest has also finished by then, so a callback for event 5 can read
    // the new manifest straight away.
    currentQueryDecided = true;
    switch (applyManifest(reply, manifest)) {
        case ManifestParse::NotJson:
            appLog("Parse failed.");
            report(kUpdaterManifestBad);
            break;
        case ManifestParse::NoSimpleVersion:
            // Without a version summary nothing can be updated; telling the
            // caller lets the start scene offer its retry instead of waiting.
            appLog("SimpleVersion = nil.");
            report(kUpdaterManifestBad);
            break;
        case ManifestParse::Stored:
            report(kUpdaterManifestReady);
            break;
    }
}

// ---- Updater ----

Updater& Updater::getInstance() {
    // Deleted at process exit through the destructor of this object.
    static Updater instance;
    return instance;
}

Updater::Updater() : m_impl(new Impl(this)) {}

Updater::~Updater() {
    delete m_impl;
    m_impl = nullptr;
}

void Updater::queryVersion(const std::string& host, int port, UpdaterCallback callback, void* context) {
    m_impl->callback = callback;
    m_impl->context = context;
    // The new number alone makes queued events of every earlier connection fail the comparison in
    // dispatchingForOpenQuery.
    m_impl->currentQuery += 1;
    m_impl->currentQueryDecided = false;
    appLog("Connecting logon server " + host + ": " + std::to_string(port));
    if (m_impl->socket.connect(host.c_str(), static_cast<uint16_t>(port), true)) {
        // Recorded only for a connection that really started, since OnDisconnect removes one entry
        // per ended connection. The push can follow connect because events wait for the per-frame
        // dispatch.
        m_impl->connectionQueries.push_back(m_impl->currentQuery);
    }
}

void Updater::cancelQuery() {
    // Closed before the failure is reported, so the callback runs with the socket already shut.
    // The deque entry stays until the queued end of the connection is dispatched.
    m_impl->socket.closeSocket();
    m_impl->failCurrentQuery();
}

void Updater::clearCallback() {
    m_impl->callback = nullptr;
}

// Without a readable version file the installed version stays empty, so a module with a version in
// the manifest counts as outdated. The test is equality, not order: installed "12" against "11" in
// the manifest also asks for an update.
bool Updater::isModuleCurrent(const std::string& moduleName) {
    std::string installed;
    const std::string versionFile = moduleName + "/" + moduleName + "_version.json";
    cocos2d::CCFileUtils* files = cocos2d::CCFileUtils::sharedFileUtils();
    if (files->isFileExist(files->fullPathForFilename(versionFile.c_str()))) {
        unsigned long size = 0;
        unsigned char* data = files->getFileData(versionFile.c_str(), "rb", &size);
        if (data != nullptr) {
            rapidjson::Document document;
            document.Parse(reinterpret_cast<const char*>(data), size);
            if (!document.HasParseError() && document.IsObject()) installed = stringMember(document, "version");
            delete[] data;
        }
    }
    const auto entry = m_impl->manifest.modules.find(moduleName);
    if (entry == m_impl->manifest.modules.end()) {
        cocos2d::CCLog("Warning: module %s not found in SimpleVersion!", moduleName.c_str());
        return true;
    }
    return entry->second.version == installed;
}

bool Updater::isConnectionActive() const {
    const std::deque<int>& started = m_impl->connectionQueries;
    // Connections are appended in query order, so the newest is at the back. If query 5 could not
    // start while 4 is still ending, the deque is {4} and the answer is false.
    return !started.empty() && started.back() == m_impl->currentQuery;
}

std::string Updater::getAppVersion() const {
    return m_impl->appVersion;
}

const Manifest& Updater::manifest() const {
    return m_impl->manifest;
}

std::string Updater::fileUrl(const std::string& relativePath) const {
    return m_impl->fileUrl(relativePath);
}

std::string Updater::Impl::fileUrl(const std::string& relativePath) const {
    const Manifest& m = manifest;
    // The update version appears twice: with version "7", the path "a/b.lua" becomes address +
    // "/7/FullFiles/a/b.lua_7.zip".
    return m.updateAddress + "/" + m.updateVersion + "/FullFiles/" + relativePath + "_" + m.updateVersion + ".zip";
}
