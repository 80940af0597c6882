// Uploads packed copies of the levelled log ("log/kestrelSLG.log") to the
// log-upload endpoint, one file per round, newest first. Off unless an
// endpoint is configured (the build setting VELDRA_LOG_UPLOAD_URL, empty by
// default). The log is deleted only once its packed copy is on disk, and a
// packed copy only once the endpoint answered HTTP 200. A copy whose upload
// failed stays in "log/" and nothing sends it again: each upload sends only
// the copy it packed itself. A log whose copy could not be packed or written
// stays and goes into the next upload's copy.
#pragma once

#include <curl/curl.h>

#include <mutex>
#include <string>
#include <vector>

#include "ServiceThread.h"

class UploadLogThread : public CServiceThread {
public:
    // An empty endpoint (the default setting) keeps the upload off.
    explicit UploadLogThread(const std::string& endpoint = defaultEndpoint());
    ~UploadLogThread() override;

    // Packs the log into "log/UploadKestrelSLG<month>_<day>(<h>_<m>_<s>).log",
    // queues that file, deletes the log and starts the thread. False when the
    // upload is off or the log cannot be read.
    bool uploadCurrentLog();

    static std::string defaultEndpoint();

protected:
    bool OnThreadRun() override;

private:
    bool takeNewest(std::string* path);
    bool post(const std::string& path);

    std::string m_endpoint;
    std::mutex m_pendingMutex;
    std::vector<std::string> m_pending;
    CURL* m_curl;
};
