// One file of a module update over HTTP: its own delegate, collecting the
// body in the request's buffer and handing the end to the Updater's jobs.
#pragma once

#include <string>

#include "UpdaterImpl.h"
#include "net/CCHTTPRequest.h"

class Updater::Impl::FileUpdateRequest : public CCHTTPRequest, public CCHTTPRequestDelegate {
 public:
    static FileUpdateRequest* create(Updater::Impl* owner, int jobId, const std::string& url,
                                     const std::string& path, const std::string& saveFolder, bool isList);

    void onProgress(CCHTTPRequest*) override {}
    void onFinished(CCHTTPRequest* request) override;
    void onFailed(CCHTTPRequest* request) override;

    int jobId = 0;
    std::string path;
    std::string saveFolder;
    Updater::Impl* owner = nullptr;
    bool isList = false;
    std::string url;
};

// Transfers that stay below this many bytes per second for this many seconds
// are ended, so a stalled server cannot hold the start scene forever.
const long kUpdateLowSpeedBytes = 1;
const long kUpdateLowSpeedSeconds = 30;
