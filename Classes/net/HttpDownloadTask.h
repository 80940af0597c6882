// What a download node shares with its worker thread: the request, and the
// message queue and worker state under one mutex. Both sides hold it through
// a shared pointer, so whichever lets go last frees it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

// Expected size meaning "take the length the server announces".
constexpr uint32_t kHttpDownloadSizeFromServer = 0xFFFFFFFFu;
// Largest download kept in memory; past it the transfer fails.
constexpr uint32_t kHttpDownloadMemoryLimit = 1u << 30;

struct HttpDownloadMessage {
    int type = 0;
    bool hasPayload = false;
    std::string payload;
};

enum class HttpDownloadWorkerState { Running, StopRequested, Finished };

struct HttpDownloadTask {
    std::string url;
    std::string savePath;  // empty: into memory
    uint32_t expectedSize = 0;
    std::string md5;
    std::string unzipFolder;
    bool noProgress = false;

    std::mutex mutex;
    std::deque<HttpDownloadMessage> messages;
    HttpDownloadWorkerState workerState = HttpDownloadWorkerState::Running;
};

// The worker thread's body: the whole download, ending with one final
// message (or none after a stop request).
void runHttpDownload(const std::shared_ptr<HttpDownloadTask>& task);
