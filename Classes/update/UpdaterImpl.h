// The Updater's inner state, shared by the version query (Updater.cpp) and
// the module jobs (http/ModuleJobs.cpp), whose files the fetch pool's
// workers download.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "ClientSocket.h"
#include "SocketHandler.h"
#include "Updater.h"
#include "FileFetchPool.h"

struct ModuleJob;
struct FileEntry;

class Updater::Impl : public SocketHandler {
 public:
    explicit Impl(Updater* owner);
    ~Impl() override;

    void OnConnect(bool connected) override;
    void OnMessage(uint16_t mainCmd, uint16_t subCmd, const void* payload, uint16_t payloadSize) override;
    void OnDisconnect() override;

    void report(int event);
    void parseManifest();

    // Module jobs (http/ModuleJobs.cpp).
    std::string fileUrl(const std::string& relativePath) const;
    void startFileFetch(ModuleJob& job, const FileEntry& entry, bool isList);
    void continueJob(ModuleJob& job);
    void onFetchResult(const FileFetchResult& result);
    void onFileStored(ModuleJob& job, const FileFetchResult& result);
    void onFileError(ModuleJob& job, const FileFetchResult& result);
    void reportFileProgress(ModuleJob& job, const std::string& path, bool failed);
    void onFileListDownloaded(ModuleJob& job, const std::string& listPath, const std::string& body);
    void failJob(ModuleJob& job, const std::string& text);

    Updater* owner;
    UpdaterCallback callback = nullptr;
    void* context = nullptr;
    CClientSocket socket;
    std::string reply;
    Manifest manifest;
    std::string appVersion;
    std::map<int, std::unique_ptr<ModuleJob>> jobs;
    int nextJobId = 0;
    // Last member: destroyed first, so no result arrives at a half-gone Impl.
    FileFetchPool fetchPool;
};
