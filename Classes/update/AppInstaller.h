// The full application package: AppInstaller asks the logon server for an
// application's package record (main command 17, sub command 2) and hands
// the download to AppUpdater, which streams the package into the update
// folder and then asks the platform to install it: here a package is a
// program, started once its MD5 matches the record (a package fetched by URL
// alone has no record and is taken only over https).
#pragma once

#include <cstdint>
#include <string>

#include "ClientSocket.h"
#include "SocketHandler.h"
#include "Updater.h"

// (context, progress code of ModuleUpdateProgress, data)
typedef void (*AppProgressCallback)(void* context, int code, void* data);

// The 64-byte payload of the package query.
std::string buildAppVersionRequest(const std::string& appName, uint32_t userId, const std::string& platformName);

// The user id stored under "curuserid", read as an unsigned decimal (0 when none).
uint32_t currentUserId();

class AppInstaller : public SocketHandler {
 public:
    static AppInstaller& getInstance();
    static void downloadAndInstall(const std::string& appName, AppProgressCallback callback, void* context);

    void start(const std::string& appName, AppProgressCallback callback, void* context);

    void OnConnect(bool connected) override;
    void OnMessage(uint16_t mainCmd, uint16_t subCmd, const void* payload, uint16_t payloadSize) override;
    void OnDisconnect() override {}

    // The package URL for the reply's record.
    std::string packageUrl() const;

    ~AppInstaller() override;

 private:
    AppInstaller();
    void parseSimpleVersion();
    void report(int code, const char* text);

    CClientSocket m_socket;
    AppProgressCallback m_callback = nullptr;
    void* m_context = nullptr;
    std::string m_reply;
    std::string m_appName;
    PackageInfo m_apkinfo;
    std::string m_updateVersion;
    std::string m_updateAddress;
};

class AppUpdater {
 public:
    class AppDownloadRequest;

    static AppUpdater& getInstance();
    // Downloads the package at the URL under the name "app".
    static void downloadAppFromURL(const std::string& url, AppProgressCallback callback, void* context);
    // Downloads into the update folder as name + ".apk"; a stored package
    // whose MD5 matches md5 (any letter case) is used without a download.
    static void downloadApp(const std::string& url, int32_t expectedSize, const std::string& name,
                            const std::string& md5);
    static void download(const std::string& url, int32_t expectedSize, const std::string& name,
                         const std::string& md5) {
        downloadApp(url, expectedSize, name, md5);
    }

    void report(int code, void* data);
    // Runs the install step for a stored package: code 3, then the platform's
    // installer and the end of the program; code 2 when the installer fails.
    void install(const std::string& path);

    AppProgressCallback callback = nullptr;
    void* context = nullptr;
};
