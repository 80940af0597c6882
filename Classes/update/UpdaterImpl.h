// The Updater's inner state, shared by the version query (Updater.cpp) and
// the module jobs (http/ModuleJobs.cpp), which need the HTTP requests.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "Socket/ClientSocket.h"
#include "Socket/SocketHandler.h"
#include "Updater.h"

struct ModuleJob;
struct FileEntry;

class Updater::Impl : public SocketHandler {
 public:
    class FileUpdateRequest;

    explicit Impl(Updater* owner);
    ~Impl() override;

    void OnConnect(bool connected) override;
    void OnMessage(uint16_t mainCmd, uint16_t subCmd, const void* payload, uint16_t payloadSize) override;
    void OnDisconnect() override;

    void report(int event);
    void parseManifest();

    // Module jobs (http/ModuleJobs.cpp).
    std::string fileUrl(const std::string& relativePath) const;
    void startFileRequest(ModuleJob& job, const std::string& path, bool isList);
    void continueJob(ModuleJob& job);
    void onFileFinished(FileUpdateRequest* request);
    void onFileFailed(FileUpdateRequest* request);
    void onSaveFailed(ModuleJob& job, FileUpdateRequest* request, const std::string& file);
    void onFileError(ModuleJob& job, FileUpdateRequest* request);
    void reportFileProgress(ModuleJob& job, const std::string& path, bool failed);
    void onFileListDownloaded(ModuleJob& job, FileUpdateRequest* request, const std::string& body);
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
};
