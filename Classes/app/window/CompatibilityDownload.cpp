// The compatibility package download: transfer, checks and the run. The
// window lives in CompatibilityDownloadWindow.cpp.
#include "CompatibilityDownload.h"

#include <sys/stat.h>

#include <cryptopp/files.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/sha.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

#include "GameLog.h"
#include "ProgramLaunch.h"
#include "RedirectLimit.h"

#ifndef VELDRA_COMPAT_PACKAGE_URL
// Used when the build does not define an address of its own.
#define VELDRA_COMPAT_PACKAGE_URL "http://update.veldragame.com/opengl32/opengl32.exe"
#endif
#ifndef VELDRA_COMPAT_PACKAGE_SHA256
#define VELDRA_COMPAT_PACKAGE_SHA256 ""
#endif

std::string compatibilityPackageUrl() { return VELDRA_COMPAT_PACKAGE_URL; }

std::string compatibilityPackageSha256() { return VELDRA_COMPAT_PACKAGE_SHA256; }

CompatibilityDownloader::CompatibilityDownloader(std::string url, std::string tempPath)
    : m_url(std::move(url)), m_tempPath(std::move(tempPath)) {}

// A std::thread destroyed while joinable terminates the program, so the worker is joined here if
// the owner has not called stop.
CompatibilityDownloader::~CompatibilityDownloader() { stop(); }

// Meant for one call per object: assigning a new thread over a joinable one would terminate the
// program, and m_stop is never reset. The callbacks are stored before the thread exists, so the
// worker can read them without a lock.
void CompatibilityDownloader::start(ProgressCallback onProgress, EndCallback onEnded) {
    m_onProgress = std::move(onProgress);
    m_onEnded = std::move(onEnded);
    try {
        m_worker = std::thread(&CompatibilityDownloader::run, this);
    } catch (const std::system_error& error) {
        // No thread to be had (a process limit reached): the download ends
        // failed here, as it would have ended on its thread.
        appLog(std::string("compatibility download failed: no thread could be started: ") + error.what());
        // In this case the end callback runs on the calling thread, before start returns.
        m_ok = false;
        if (m_onEnded) m_onEnded(false);
    }
}

// The flag is noticed in onTransferProgress, so the join lasts until libcurl next calls it or the
// transfer ends. A second call does nothing more. Never call it from a callback, because the
// worker would then join itself. A result already stored in m_ok stays.
void CompatibilityDownloader::stop() {
    m_stop = true;
    if (m_worker.joinable()) m_worker.join();
    closeFile();
}

// Called by the worker at its end and by stop; the null check makes the later call harmless.
void CompatibilityDownloader::closeFile() {
    std::lock_guard<std::mutex> lock(m_fileLock);
    if (m_file) {
        fclose(m_file);
        m_file = nullptr;
    }
}

size_t CompatibilityDownloader::onData(char* data, size_t size, size_t count, void* self) {
    auto* me = static_cast<CompatibilityDownloader*>(self);
    const size_t bytes = size * count;
    std::lock_guard<std::mutex> lock(me->m_fileLock);
    // "wb" empties a file left by an earlier run. If no data arrives, nothing is opened.
    if (!me->m_file) me->m_file = fopen(me->m_tempPath.c_str(), "wb");
    if (!me->m_file) return 0;  // ends the transfer with a write error
    // A count below bytes, as on a full disk, makes libcurl end the transfer with a write error.
    return fwrite(data, 1, bytes, me->m_file);
}

int CompatibilityDownloader::onTransferProgress(void* self, int64_t total, int64_t received, int64_t, int64_t) {
    auto* me = static_cast<CompatibilityDownloader*>(self);
    // A non-zero return makes libcurl abort the transfer.
    if (me->m_stop) return 1;
    // The total is 0 while the length is unknown, so such a download reports no progress, though
    // it can still be stopped.
    if (me->m_onProgress && total > 0 && received > 0) me->m_onProgress(total, received);
    return 0;
}

void CompatibilityDownloader::run() {
    CURL* curl = curl_easy_init();
    bool ok = false;
    if (curl) {
        curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "libcurl");
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
        // Keeps libcurl from using signals for timeouts, which is unsafe with several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        followBoundedRedirects(curl);
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CompatibilityDownloader::onData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        // Progress calls are off by default in libcurl; without this line stop would go unnoticed
        // during a transfer.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CompatibilityDownloader::onTransferProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        const CURLcode result = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        // An HTTP error such as 404 still gives CURLE_OK and its body is written to the file, so
        // the status must be checked as well.
        ok = result == CURLE_OK && status >= 200 && status < 300;
        if (!ok) appLog(("compatibility download failed: " + std::string(curl_easy_strerror(result))).c_str());
        curl_easy_cleanup(curl);
    }
    // The file is closed, and so flushed, before the result is published, because the receiver of
    // onEnded may go on to hash it. m_ok is set before the callback so that succeeded() already
    // answers correctly there.
    closeFile();
    m_ok = ok;
    if (m_onEnded) m_onEnded(ok);
}

bool ProgressThrottle::accept(uint32_t nowMs, int64_t total, int64_t received) {
    if (total <= 0 || received <= 0) return false;
    // After an update accepted at 1000 ms, one at 1039 is skipped and one at 1040 passes. Skipped
    // updates do not move m_lastMs. The unsigned difference stays right when the millisecond
    // counter wraps, and m_seen lets the first update through whatever the clock shows.
    if (received != total && m_seen && nowMs - m_lastMs < 40) return false;
    m_seen = true;
    m_lastMs = nowMs;
    return true;
}

namespace {

std::string megabytes(int64_t received, int64_t total) {
    char text[64];
    // 1572864 of 3145728 bytes gives "1.5M/3.0M".
    snprintf(text, sizeof(text), "%.1fM/%.1fM", received / 1024.0 / 1024.0, total / 1024.0 / 1024.0);
    return text;
}

}  // namespace

std::string downloadingText(int64_t received, int64_t total) { return "正在下载中...\n" + megabytes(received, total); }

std::string downloadedText(int64_t received, int64_t total) { return "下载完成！\n" + megabytes(received, total); }

std::string fileSha256(const std::string& path) {
    try {
        std::string digest;
        CryptoPP::SHA256 hash;
        // The source reads the whole file while it is being constructed, and each filter deletes
        // the one attached to it. The hash is only referenced, so it must outlive the expression.
        // The final false selects lowercase hex, the form finishCompatibilityDownload compares
        // with.
        CryptoPP::FileSource(path.c_str(), true,
                             new CryptoPP::HashFilter(hash, new CryptoPP::HexEncoder(new CryptoPP::StringSink(digest), false)));
        return digest;
    } catch (const std::exception&) {
        return "";
    }
}

bool finishCompatibilityDownload(bool complete, const std::string& tempPath, const std::string& expectedSha256,
                                 const PackageRunEffects& effects) {
    bool ran = false;
    std::string expected = expectedSha256;
    // Lowercased to match fileSha256. The unsigned char parameter keeps tolower defined for bytes
    // above 127.
    std::transform(expected.begin(), expected.end(), expected.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!complete) {
        appLog("compatibility package: download incomplete, nothing runs");
    } else if (expected.empty()) {
        appLog("compatibility package: no digest configured, nothing runs");
    } else if (fileSha256(tempPath) != expected) {
        appLog("compatibility package: digest mismatch, nothing runs");
    } else {
        // A file created by fopen has no execute permission.
        chmod(tempPath.c_str(), 0700);
        effects.runPackage(tempPath);
        effects.relaunch();
        ran = true;
    }
    // Comes after the run, since the package is started from this very file.
    std::remove(tempPath.c_str());
    return ran;
}
