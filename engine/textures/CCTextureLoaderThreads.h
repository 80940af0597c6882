// The four loader threads behind CCTextureCache::addImageAsync. Requests go
// into one queue shared by all four threads; each thread reads and decodes
// (effects included) off the main thread and queues the decoded picture as
// a result for the main thread, which alone makes textures and calls back.
// PVR and ETC files are read and parsed there too, and uploaded as the file
// holds them by the main thread.
//
// While pictures wait for upload, the loaders prefault the memory their
// textures will be made in (CCTextureMemoryWarmer), so that the main
// thread's uploads do not stall on fresh pages.
//
// Each thread sleeps on a condition variable of its own; every request
// wakes all four, so an idle thread takes it whichever it is. Destroying the
// loader stops the threads (quit flag, wake all, join) and drops whatever
// was not delivered, without calling anyone back.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "CCImage.h"
#include "CCObject.h"
#include "CCTextureFileData.h"
#include "CCTextureMemoryWarmer.h"

namespace cocos2d {

// One asynchronous request: the texture key, and whom to call with the
// texture. The target is retained while the request is pending.
struct AsyncStruct {
    std::string filename;
    CCObject* target = nullptr;
    SEL_CallFuncO selector = nullptr;
};

// One finished request: the decoded picture, or the parsed texture file of a
// PVR or ETC key; neither when it could not be loaded.
struct ImageInfo {
    AsyncStruct* asyncStruct = nullptr;
    CCImage* image = nullptr;
    std::unique_ptr<CCTextureFileData> textureFile;
    CCImage::EImageFormat imageType = CCImage::kFmtUnKnown;
};

class CCTextureLoaderThreads {
public:
    static const int kLoaderCount = 4;

    // Starts the threads.
    CCTextureLoaderThreads();
    // Main thread: stops and joins the threads, then releases the targets and
    // pictures of requests and results that were never delivered.
    ~CCTextureLoaderThreads();

    // Takes ownership of the request and wakes every loader.
    void push(AsyncStruct* request);
    // The oldest finished request, or null; the caller owns it.
    ImageInfo* popResult();

    // The format a loader decodes a key with: the extension found anywhere
    // in the key when it names TIFF or WebP, else recognition by content.
    static CCImage::EImageFormat formatForKey(const std::string& key);

private:
    struct Slot {
        std::thread thread;
        std::mutex mutex;
        std::condition_variable wake;
        // Set by every push and by quit, cleared by the thread when it wakes,
        // so a signal given after the thread found the queue empty is never
        // missed.
        bool woken = false;
    };

    void loadImageThread(int slot);
    AsyncStruct* takeRequest();
    void waitForWork(Slot& slot);
    void wakeAll();
    static CCImage* loadImage(const std::string& key, CCImage::EImageFormat format);
    static std::unique_ptr<CCTextureFileData> loadTextureFile(const std::string& key, CCTextureFileKind kind);

    std::mutex m_requestMutex;
    std::deque<AsyncStruct*> m_requests;
    std::mutex m_resultMutex;
    std::deque<ImageInfo*> m_results;
    Slot m_slots[kLoaderCount];
    std::atomic<bool> m_quit{false};
    CCTextureMemoryWarmer m_warmer;

    CCTextureLoaderThreads(const CCTextureLoaderThreads&) = delete;
    CCTextureLoaderThreads& operator=(const CCTextureLoaderThreads&) = delete;
};

}  // namespace cocos2d
