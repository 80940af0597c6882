// The logon server's version query. The one process-wide Updater connects to
// the logon server over the program's TCP client, sends the version query,
// gathers the reply chunks, converts them from GBK and parses the manifest:
// the update file server, how many files may be fetched at once, the
// application package record and every module's current version. Each step
// goes to the caller as a small event code, always on the main thread (the
// socket's per-frame dispatch delivers them).
#pragma once

#include <cstdint>
#include <map>
#include <string>

// Events passed to the callback.
enum UpdaterEvent {
    kUpdaterConnected = 1,      // the query is sent right after the callback
    kUpdaterConnectFailed = 2,  // connect failed, or the caller cancelled
    kUpdaterReplyComplete = 3,  // the last chunk arrived; parsing follows
    kUpdaterServerError = 4,    // the server answered with an error text
    kUpdaterManifestReady = 5,  // the manifest was parsed and stored
    kUpdaterManifestBad = 6,    // the reply is not a usable manifest
    kUpdaterDisconnected = 7,   // the connection has ended (always last)
    kUpdaterNoUpdate = 8,       // the server says nothing needs updating
};

typedef void (*UpdaterCallback)(void* context, int event);

// The application package record of a manifest.
struct PackageInfo {
    std::string version;
    std::string md5;
    int32_t size = 0;
};

// A module's version as the manifest gives it (the integer in decimal).
struct ModuleVersion {
    std::string name;
    std::string version;
};

// What the last manifest said; the module updater and the package installer read it.
struct Manifest {
    std::string updateAddress;  // without a trailing '/'
    int maxDownloadThread = 3;
    PackageInfo apkinfo;
    std::string updateVersion;
    std::map<std::string, ModuleVersion> modules;
};

// Result of applying a reply text to a manifest.
enum class ManifestParse {
    Stored,           // "SimpleVersion" was read
    NotJson,          // not a JSON object: nothing changed
    NoSimpleVersion,  // address and thread count applied, modules emptied
};

// Applies a UTF-8 reply text to the manifest as the logon server's reply
// protocol describes: "UpdateAddress" and "MaxDownloadThread" first, then the
// modules map is emptied and filled from "SimpleVersion".
ManifestParse applyManifest(const std::string& replyText, Manifest& manifest);

// The 96-byte payload of the version query (main command 17, sub command 3).
std::string buildSimpleVersionRequest(const std::string& appName, const std::string& platformName,
                                      const std::string& appVersion);

// Main and sub commands of the logon server's update protocol.
const uint16_t kMainUpdate = 17;
const uint16_t kSubAppVersionQuery = 2;
const uint16_t kSubSimpleVersionQuery = 3;
const uint16_t kSubReplyChunk = 100;
const uint16_t kSubReplyEnd = 101;
const uint16_t kSubReplyError = 102;
const uint16_t kSubNoUpdate = 103;

// Appends one reply chunk {u16 little-endian length n, n bytes} to the reply,
// never more bytes than the payload holds.
void appendReplyChunk(const void* payload, uint16_t payloadSize, std::string& reply);

// The payload's text up to its first NUL byte or its end.
std::string payloadText(const void* payload, uint16_t payloadSize);

class Updater {
 public:
    class Impl;

    static Updater& getInstance();

    // Starts a new query, which replaces the one before: from now on only
    // this query's events go to the callback, and once it has its outcome
    // (event 2, 4, 5, 6 or 8) only its end (7) follows. When the socket cannot
    // start a connection nothing is reported (the caller's time limit covers it).
    void queryVersion(const std::string& host, int port, UpdaterCallback callback, void* context);
    // Closes the socket at once and reports event 2, unless the query already
    // has its outcome; what its connection still had on the way is dropped.
    void cancelQuery();
    void clearCallback();
    // Whether the current query holds a connection or an attempt whose end
    // will still be reported as event 7.
    bool isConnectionActive() const;
    std::string getAppVersion() const;

    // What the last manifest said.
    const Manifest& manifest() const;
    // The URL of a file of the update file server.
    std::string fileUrl(const std::string& relativePath) const;

    // Module jobs (used by the module updater): whether the installed version
    // file's "version" equals the manifest's text (a module the manifest does
    // not name counts as current), and the update of one module.
    bool isModuleCurrent(const std::string& moduleName);
    void updateModule(const std::string& moduleName, void (*jobCallback)(void*, int, void*), void* context);

    Impl* impl() { return m_impl; }

    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

 private:
    Updater();
    ~Updater();
    Impl* m_impl;
};
