// The loader threads of the texture cache. A thread holds at most one of the
// two queue mutexes at a time and never while reading or decoding.
#include "CCTextureLoaderThreads.h"

#include <exception>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "CCCommon.h"

namespace cocos2d {

namespace {

// Decoding is background work: four loaders at full speed would otherwise
// take the cores the main thread needs to finish its frame on time. A lower
// priority only orders who runs first when cores are short; with idle cores
// the loaders run as fast as before.
void lowerLoaderPriority() {
#if defined(__linux__)
    const int kLoaderNiceness = 10;
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kLoaderNiceness);
#endif
}

}  // namespace

CCTextureLoaderThreads::CCTextureLoaderThreads() {
    int started = 0;
    try {
        for (; started < kLoaderCount; ++started) {
            m_slots[started].thread = std::thread(&CCTextureLoaderThreads::loadImageThread, this, started);
        }
    } catch (const std::system_error& error) {
        // Fewer threads still serve every request; none at all is logged,
        // and the requests then wait in the queue until the loader goes away.
        CCLog("texture loader: started %d of %d threads (%s)", started, kLoaderCount, error.what());
    }
}

CCTextureLoaderThreads::~CCTextureLoaderThreads() {
    m_quit.store(true);
    wakeAll();
    for (Slot& slot : m_slots) {
        if (slot.thread.joinable()) slot.thread.join();
    }
    for (AsyncStruct* request : m_requests) {
        CC_SAFE_RELEASE(request->target);
        delete request;
    }
    for (ImageInfo* result : m_results) {
        CC_SAFE_RELEASE(result->asyncStruct->target);
        CC_SAFE_RELEASE(result->image);
        delete result->asyncStruct;
        delete result;
    }
}

void CCTextureLoaderThreads::push(AsyncStruct* request) {
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requests.push_back(request);
    }
    wakeAll();
}

ImageInfo* CCTextureLoaderThreads::popResult() {
    ImageInfo* result = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_resultMutex);
        if (m_results.empty()) return nullptr;
        result = m_results.front();
        m_results.pop_front();
    }
    if (result->image &&
        m_warmer.pictureTaken(CCTextureMemoryWarmer::textureBytes(result->image->getWidth(), result->image->getHeight()))) {
        wakeAll();
    }
    return result;
}

CCImage::EImageFormat CCTextureLoaderThreads::formatForKey(const std::string& key) {
    auto has = [&key](const char* text) { return key.find(text) != std::string::npos; };
    if (has(".jpg") || has(".jpeg") || has(".png") || has(".PNG")) return CCImage::kFmtUnKnown;
    if (has(".tiff") || has(".TIFF")) return CCImage::kFmtTiff;
    if (has(".webp") || has(".WEBP")) return CCImage::kFmtWebp;
    return CCImage::kFmtUnKnown;
}

void CCTextureLoaderThreads::wakeAll() {
    for (Slot& slot : m_slots) {
        std::lock_guard<std::mutex> lock(slot.mutex);
        slot.woken = true;
        slot.wake.notify_one();
    }
}

AsyncStruct* CCTextureLoaderThreads::takeRequest() {
    std::lock_guard<std::mutex> lock(m_requestMutex);
    if (m_requests.empty()) return nullptr;
    AsyncStruct* request = m_requests.front();
    m_requests.pop_front();
    return request;
}

void CCTextureLoaderThreads::waitForWork(Slot& slot) {
    std::unique_lock<std::mutex> lock(slot.mutex);
    slot.wake.wait(lock, [&slot] { return slot.woken; });
    slot.woken = false;
}

CCImage* CCTextureLoaderThreads::loadImage(const std::string& key, CCImage::EImageFormat format) {
    CCImage* image = new (std::nothrow) CCImage();
    if (!image) return nullptr;
    bool ok = false;
    try {
        ok = image->initWithImageFileThreadSafe(key.c_str(), format);
    } catch (const std::exception& error) {
        CCLog("texture loader: %s: %s", key.c_str(), error.what());
    }
    if (ok) return image;
    image->release();
    return nullptr;
}

std::unique_ptr<CCTextureFileData> CCTextureLoaderThreads::loadTextureFile(const std::string& key,
                                                                          CCTextureFileKind kind) {
    auto data = std::make_unique<CCTextureFileData>();
    std::string error;
    if (ccLoadTextureFile(key, kind, data.get(), &error)) return data;
    CCLog("cannot load %s: %s", key.c_str(), error.c_str());
    return nullptr;
}

void CCTextureLoaderThreads::loadImageThread(int slotIndex) {
    Slot& slot = m_slots[slotIndex];
    lowerLoaderPriority();
    for (;;) {
        // Once the loader is going away no further request is started: its
        // result could no longer be delivered.
        if (m_quit.load()) return;
        AsyncStruct* request = takeRequest();
        if (!request) {
            m_warmer.warmIfAsked();
            waitForWork(slot);
            continue;
        }
        ImageInfo* result = new ImageInfo();
        result->asyncStruct = request;
        // Texture files go to the GL as the file holds them: only parsed here.
        const CCTextureFileKind kind = ccTextureFileKindForKey(request->filename);
        if (kind != CCTextureFileKind::None) {
            result->textureFile = loadTextureFile(request->filename, kind);
        } else {
            CCImage::EImageFormat format = formatForKey(request->filename);
            CCImage* image = loadImage(request->filename, format);
            if (image) {
                m_warmer.pictureDecoded(CCTextureMemoryWarmer::textureBytes(image->getWidth(), image->getHeight()));
            }
            result->image = image;
            result->imageType = format;
        }
        std::lock_guard<std::mutex> lock(m_resultMutex);
        m_results.push_back(result);
    }
}

}  // namespace cocos2d
