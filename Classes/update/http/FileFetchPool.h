// A few persistent download workers for the module updater. Each worker keeps
// one libcurl handle for its whole life, so its connection to the update file
// server is reused from file to file, and takes the next file from the shared
// queue itself as soon as it is done with one: no file waits for a frame to
// start. A worker also does the per-file work that is not bookkeeping: the
// body goes to disk as it arrives and its stored form (the first zip entry
// unless it is an encrypted resource) is put in place once its MD5 matched
// (DownloadedBody.h), so no worker ever holds a body whole; and it queues a
// failed file again at the front while it has attempts left. The file list
// bounds each download (DownloadLimits.h): a body that grows past what the
// list allows ends its transfer, and an entry that inflates past the listed
// size is left at once. A file the list gives no size may take the largest
// size a list can state, so such files are in transfer one at a time: the
// disk an update takes at once is its listed sizes plus one such bound. A
// copy of a file still waiting in the update folder from an earlier run,
// never installed, is removed before the file is fetched again, so the
// space it takes is free for the new one. Outcomes are handed to the main thread once per
// frame, in the order they ended; every map of the updater stays on the main
// thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class HeldWorkingFolders;

// One file to fetch.
struct FileFetchOrder {
    int jobId = 0;
    std::string path;      // relative path, also the key in the job's maps
    std::string url;
    std::string md5;       // listed MD5 in lower case; empty: unchecked
    long long listedSize = 0;  // listed size in bytes (a file list has a fixed bound instead)
    std::string saveFile;  // where the stored form goes
    std::string caBundle;  // the CA bundle for an https URL
    bool isList = false;   // the body is the module's file list
    int failedAttempts = 0;
    // The working folders of the update's named temporaries, held for the
    // whole update (none: one per file).
    std::shared_ptr<HeldWorkingFolders> heldWorkingFolders;
};

enum class FileFetchOutcome { Stored, BadStatus, Md5Mismatch, SaveFailed, TransferFailed };

// How one attempt ended.
struct FileFetchResult {
    FileFetchOrder order;
    FileFetchOutcome outcome = FileFetchOutcome::TransferFailed;
    int status = 0;              // HTTP status
    int curlCode = 0;            // libcurl's result of the transfer
    std::string curlError;       // its text; empty after success
    std::string responseText;    // the body's first bytes (kLoggedResponseBytes at most) up to a NUL byte
    std::string responseHeaders; // the header lines as received, kLoggedResponseBytes at most
    std::string computedMd5;     // for an MD5 mismatch
    std::string storedBody;      // the stored form of a file list
    bool retried = false;        // a worker has queued the next attempt
};

class FileFetchPool {
public:
    // Attempts per file before it is given up.
    static const int kMaxAttempts = 3;
    // However many transfers a manifest allows, no more workers than this.
    static const int kMaxWorkers = 16;

    using ResultHandler = std::function<void(const FileFetchResult&)>;

    explicit FileFetchPool(ResultHandler handler);
    // Aborts the transfers in progress and joins the workers.
    ~FileFetchPool();

    FileFetchPool(const FileFetchPool&) = delete;
    FileFetchPool& operator=(const FileFetchPool&) = delete;

    // How many files may be in transfer at once (clamped to 1..kMaxWorkers).
    void setWorkerLimit(int limit);
    // Main thread: queues a file; the results come through the handler.
    void submit(FileFetchOrder order);
    // Main thread, once per frame while files are outstanding: hands every
    // ended attempt to the handler, oldest first.
    void deliverResults();
    // Files submitted whose last attempt has not been delivered yet.
    int outstanding() const { return m_outstanding; }

private:
    class Worker;
    class Pump;

    bool takeOrder(int workerIndex, FileFetchOrder& order);
    std::deque<FileFetchOrder>::iterator nextOrderAllowed();
    void startWorkerLocked();
    void finish(FileFetchResult result);
    bool stopping() const;
    void schedulePump();
    void unschedulePump();

    ResultHandler m_handler;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<FileFetchOrder> m_orders;
    std::deque<FileFetchResult> m_results;
    bool m_stopping = false;
    bool m_unsizedInTransfer = false;
    int m_limit = 1;
    std::vector<std::unique_ptr<Worker>> m_workers;
    int m_outstanding = 0;  // main thread only
    Pump* m_pump = nullptr;
    bool m_pumpScheduled = false;
};
