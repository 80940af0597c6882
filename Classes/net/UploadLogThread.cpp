// UploadLogThread; see UploadLogThread.h.
#include "UploadLogThread.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "CCFileUtils.h"
#include "CurlGlobal.h"
#include "LevelLog.h"
#include "QVZipContainer.h"

#ifndef VELDRA_LOG_UPLOAD_URL
// Moves the log to a server in two stages. uploadCurrentLog, on the caller's thread, packs the log
// into a file of its own, queues its path and starts the thread if it is not running; OnThreadRun
// then takes one path per round and posts it as a form. The two sides share the path list, guarded
// by m_pendingMutex.
#define VELDRA_LOG_UPLOAD_URL ""
#endif

namespace {

std::string uploadFileName() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char name[96];
    // tm_mon counts from 0, hence the + 1. On 5 March at 14:07:09 the name ends in
    // "3_5(14_7_9).log".
    std::snprintf(name, sizeof(name), "%sUploadKestrelSLG%d_%d(%d_%d_%d).log", LevelLog::kFolder, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return name;
}

bool writeFile(const std::string& path, const unsigned char* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    // fclose comes first in the condition so the file is closed in either case, and its result
    // counts because buffered bytes may fail to reach the disk only then. A partial file is
    // removed.
    if (std::fclose(file) != 0 || !written) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

// Without a callback curl would print the reply to stdout. Claiming the full count keeps the
// transfer going.
size_t discardBody(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

std::string UploadLogThread::defaultEndpoint() { return VELDRA_LOG_UPLOAD_URL; }

UploadLogThread::UploadLogThread(const std::string& endpoint) : m_endpoint(endpoint) {
    ensureCurlGlobalInit();
    m_curl = curl_easy_init();
}

UploadLogThread::~UploadLogThread() {
    // The thread uses the curl handle and the members, so it must have ended before any of them
    // goes.
    StopAndJoin();
    if (m_curl) curl_easy_cleanup(m_curl);
}

bool UploadLogThread::uploadCurrentLog() {
    if (m_endpoint.empty()) return false;
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> log(
        cocos2d::CCFileUtils::sharedFileUtils()->getFileData(LevelLog::kFilePath, "rb", &size));
    if (!log) return false;
    unsigned char* packed = nullptr;
    const size_t packedSize = packQVZip(log.get(), size, &packed);
    if (!packed) return true;  // the log stays for the next attempt
    const std::string path = uploadFileName();
    const bool saved = writeFile(path, packed, packedSize);
    std::free(packed);
    if (!saved) return true;
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        // Queued only after the file is complete and closed, since the thread may open it at once.
        m_pending.push_back(path);
    }
    LevelLog::getInstance()->removeFile();
    if (!IsRuning()) {
        WaitForThreadEnd();
        StartThread();
    }
    return true;
}

bool UploadLogThread::takeNewest(std::string* path) {
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    if (m_pending.empty()) return false;
    *path = m_pending.back();
    m_pending.pop_back();
    return true;
}

bool UploadLogThread::post(const std::string& path) {
    if (!m_curl) return false;
    FILE* probe = std::fopen(path.c_str(), "rb");
    if (!probe) return false;
    std::fclose(probe);
    // Clears the options of the previous round, among them the pointer to a form that has since
    // been freed.
    curl_easy_reset(m_curl);
    curl_mime* form = curl_mime_init(m_curl);
    curl_mimepart* field = curl_mime_addpart(form);
    curl_mime_name(field, "uploadFile");
    // curl reads the file while it performs the request, so the file must stay in place until
    // then.
    curl_mime_filedata(field, path.c_str());
    curl_easy_setopt(m_curl, CURLOPT_URL, m_endpoint.c_str());
    curl_easy_setopt(m_curl, CURLOPT_MIMEPOST, form);
    curl_easy_setopt(m_curl, CURLOPT_HEADER, 0L);
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, discardBody);
    long status = 0;
    const CURLcode result = curl_easy_perform(m_curl);
    // status stays 0 when the transfer fails, and any reply other than 200 counts as a failure
    // too.
    if (result == CURLE_OK) curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    curl_mime_free(form);
    return result == CURLE_OK && status == 200;
}

bool UploadLogThread::OnThreadRun() {
    std::string path;
    if (!takeNewest(&path)) return false;
    if (post(path)) std::remove(path.c_str());
    return true;
}
