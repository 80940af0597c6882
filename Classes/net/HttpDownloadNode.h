// A download for the scripts: one URL into a file (resuming after an
// interruption, checking size and MD5, unzipping into a folder) or into
// memory. A detached worker thread runs the transfer and posts messages to
// a queue; the node drains it once per frame on the main thread, calls the
// script's handler, and removes itself from the scene after the last one.
// The worker touches only the task it shares with the node, never the node,
// so the node may go away while the worker still runs.
#pragma once

#include <memory>

#include "CCNode.h"

// Message types the worker posts (the script sees the names).
enum {
    kHttpDownloadConnected = 1,
    kHttpDownloadSize = 2,
    kHttpDownloadFilename = 3,
    kHttpDownloadProgress = 4,
    kHttpDownloadFailed = 5,
    kHttpDownloadSucceeded = 6,
};

class HttpDownloadNode : public cocos2d::CCNode {
 public:
    // A native receiver of every message: (type, payload, payload size).
    typedef void (cocos2d::CCObject::*SEL_DownloadMessage)(int type, const void* payload, int size);

    // `size` is a script number taken to 32 bits: -1 asks for the length the
    // server announces, 0 for no size check.
    static HttpDownloadNode* createLua(const char* url, int handler, const char* savePath = "", double size = 0,
                                       const char* md5 = "", const char* unzipFolder = "", bool noProgress = false);
    static HttpDownloadNode* create(const char* url, cocos2d::CCObject* listener, SEL_DownloadMessage selector,
                                    const char* savePath, unsigned int size, const char* md5,
                                    const char* unzipFolder, bool noProgress);

    HttpDownloadNode();
    ~HttpDownloadNode() override;

    // Tells the worker to stop, drops pending messages and leaves the parent.
    void stop();
    void update(float dt) override;

    // The script's delete: stops the download and gives up the reference the
    // script holds from `new`; a node that others still hold is only stopped.
    void deleteFromScript();

    class Impl;

 private:
    std::unique_ptr<Impl> m_pImpl;
};
