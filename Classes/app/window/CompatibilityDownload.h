// The compatibility package for drivers below OpenGL 2.1: a small window
// downloads it, and only a package whose SHA-256 digest equals the configured
// one is run (with "-y -aos"); then the program starts again. With no digest
// configured nothing is ever run. However it ends, the process ends after it.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// One transfer on a worker thread into a temporary file, which is opened
// when the first data arrives. Callbacks run on the worker thread.
class CompatibilityDownloader {
 public:
    typedef std::function<void(int64_t total, int64_t received)> ProgressCallback;
    // ok: the transfer completed with a 2xx answer.
    typedef std::function<void(bool ok)> EndCallback;

    CompatibilityDownloader(std::string url, std::string tempPath);
    ~CompatibilityDownloader();
    CompatibilityDownloader(const CompatibilityDownloader&) = delete;
    CompatibilityDownloader& operator=(const CompatibilityDownloader&) = delete;

    void start(ProgressCallback onProgress, EndCallback onEnded);
    // Stops the transfer, waits for the worker and closes the file.
    void stop();
    bool succeeded() const { return m_ok.load(); }

 private:
    void run();
    static size_t onData(char* data, size_t size, size_t count, void* self);
    static int onTransferProgress(void* self, int64_t total, int64_t received, int64_t, int64_t);
    void closeFile();

    std::string m_url;
    std::string m_tempPath;
    ProgressCallback m_onProgress;
    EndCallback m_onEnded;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ok{false};
    std::mutex m_fileLock;
    FILE* m_file = nullptr;
};

// Progress updates closer than 40 ms are skipped, except the final one.
class ProgressThrottle {
 public:
    bool accept(uint32_t nowMs, int64_t total, int64_t received);

 private:
    bool m_seen = false;
    uint32_t m_lastMs = 0;
};

// "正在下载中...\n1.5M/3.0M" and "下载完成！\n3.0M/3.0M".
std::string downloadingText(int64_t received, int64_t total);
std::string downloadedText(int64_t received, int64_t total);

// The hex SHA-256 of a file ("" when it cannot be read).
std::string fileSha256(const std::string& path);

// What happens when the window's button is pressed after the transfer: a
// complete package whose digest matches is run and the program restarted;
// the temporary file is deleted in every case. Answers whether it ran.
struct PackageRunEffects {
    std::function<int(const std::string& path)> runPackage;  // waits for it
    std::function<void()> relaunch;
};
bool finishCompatibilityDownload(bool complete, const std::string& tempPath, const std::string& expectedSha256,
                                 const PackageRunEffects& effects);

// The configured package address and digest (build settings).
std::string compatibilityPackageUrl();
std::string compatibilityPackageSha256();

// Shows the download window and runs it until the player closes it or the
// package has run; the caller then ends the process.
void runCompatibilityDownload();
