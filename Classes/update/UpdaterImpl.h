// The Updater's inner state, shared by the version query (Updater.cpp) and
// the module jobs (http/ModuleJobs.cpp), whose files the fetch pool's
// workers download.
#pragma once

#include <deque>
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
    // Reports the current query's failure (event 2) unless it has its outcome.
    void failCurrentQuery();
    // Whether the socket event being dispatched belongs to the current query
    // and that query still waits for its outcome.
    bool dispatchingForOpenQuery() const;

    // Module jobs (http/ModuleJobs.cpp).
    std::string fileUrl(const std::string& relativePath) const;
    void startFileFetch(ModuleJob& job, const FileEntry& entry, bool isList);
    void continueJob(ModuleJob& job);
    void onFetchResult(const FileFetchResult& result);
    void onFileStored(ModuleJob& job, const FileFetchResult& result);
    void onFileError(ModuleJob& job, const FileFetchResult& result);
    void reportFileProgress(ModuleJob& job, const std::string& path, bool failed);
    void onFileListDownloaded(ModuleJob& job, const std::string& listPath, const std::string& body);
    // Reports the job's failure and releases it; the caller touches it no more.
    void failJob(ModuleJob& job, const std::string& text);

    Updater* owner;
    UpdaterCallback callback = nullptr;
    void* context = nullptr;
    CClientSocket socket;
    // Every queryVersion starts a new query, the current one. The socket's
    // events are queued and may still be on their way when a query has been
    // cancelled or replaced, so each started connection remembers its query
    // (oldest first; the queue hands out one connection's events, ending with
    // its close, before the next one's). Only the current query's events are
    // reported, and once it has its outcome (2, 4, 5, 6 or 8) only its end.
    int currentQuery = 0;
    bool currentQueryDecided = false;
    std::deque<int> connectionQueries;
    std::string reply;
    Manifest manifest;
    std::string appVersion;
    // The jobs still being driven: a job leaves once its outcome is reported.
    std::map<int, std::unique_ptr<ModuleJob>> jobs;
    int nextJobId = 0;
    // Last member: destroyed first, so no result arrives at a half-gone Impl.
    FileFetchPool fetchPool;
};
