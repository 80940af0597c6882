// HttpDownloadNode and its main-thread side (Impl): starting the worker,
// draining and delivering its messages once per frame, stopping.
#include "HttpDownloadNode.h"

#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "CCCommon.h"
#include "CCLuaEngine.h"
#include "CurlGlobal.h"
#include "HttpDownloadTask.h"
#include "LuaHandlerSlot.h"

using namespace cocos2d;

// Main-thread half of a download, sharing only the task with the worker. start() hands the task to
// a detached thread, update() drains its queue and passes the messages through dispatch(), and
// stop() takes effect once, on request or after the batch that comes with Finished.
class HttpDownloadNode::Impl {
 public:
    explicit Impl(HttpDownloadNode* owner) : m_owner(owner) {}

    void start(const std::string& url, const std::string& savePath, uint32_t size, const std::string& md5,
               const std::string& unzipFolder, bool noProgress) {
        ensureCurlGlobalInit();
        m_task = std::make_shared<HttpDownloadTask>();
        m_task->url = url;
        m_task->savePath = savePath;
        m_task->expectedSize = size;
        m_task->md5 = md5;
        m_task->unzipFolder = unzipFolder;
        m_task->noProgress = noProgress;
        // The thread captures its own reference by value, so the task outlives m_task when stop()
        // resets it while the worker is still running.
        std::shared_ptr<HttpDownloadTask> task = m_task;
        try {
            std::thread([task] { runHttpDownload(task); }).detach();
        } catch (const std::system_error& error) {
            // No thread to be had (a process limit reached): the download
            // fails with the system's text, delivered as any failure is.
            HttpDownloadMessage failed;
            failed.type = kHttpDownloadFailed;
            failed.hasPayload = true;
            failed.payload = "Network error: Unable to start the download of " + url + ": " + error.what();
            std::lock_guard<std::mutex> lock(task->mutex);
            task->messages.push_back(std::move(failed));
            // With the failure queued and the state Finished, the first update() delivers the
            // message and then stops the node, the same path as a worker's own end.
            task->workerState = HttpDownloadWorkerState::Finished;
        }
        m_owner->scheduleUpdate();
    }

    void update() {
        bool finished = false;
        std::deque<HttpDownloadMessage> queued;
        if (m_task) {
            // State and queue are taken under one lock, so a message queued before Finished was
            // set is in this batch and is not lost by the stop below. The lock ends before
            // dispatch, because a handler may call stop(), which locks the same non-recursive
            // mutex.
            std::lock_guard<std::mutex> lock(m_task->mutex);
            finished = m_task->workerState == HttpDownloadWorkerState::Finished;
            queued.swap(m_task->messages);
        }
        for (const HttpDownloadMessage& message : coalesceProgress(queued)) {
            if (m_stopped) break;  // a handler stopped the node
            dispatch(message);
        }
        if (finished) stop();
    }

    void stop() {
        if (m_stopped) return;
        // Set before the removal below, which can drop the last reference and run the destructor,
        // whose own stop() must then return at once.
        m_stopped = true;
        m_handler.set(0);
        m_owner->unscheduleUpdate();
        if (m_task) {
            std::lock_guard<std::mutex> lock(m_task->mutex);
            // A finished worker keeps its state; otherwise the request is left in the shared task
            // and nothing waits for the thread here.
            if (m_task->workerState != HttpDownloadWorkerState::Finished)
                m_task->workerState = HttpDownloadWorkerState::StopRequested;
            m_task->messages.clear();
        }
        // Done outside the locked block: this may be the last reference, and the mutex must not be
        // destroyed while held.
        m_task.reset();
        if (!m_destroying) m_owner->removeFromParentAndCleanup(true);
    }

    LuaHandlerSlot m_handler;
    CCObject* m_listener = nullptr;
    SEL_DownloadMessage m_selector = nullptr;
    // Set by the destructor so that stop() does not try to detach a node already being destroyed.
    bool m_destroying = false;

 private:
    // Only the newest progress before each other message goes through.
    static std::vector<HttpDownloadMessage> coalesceProgress(std::deque<HttpDownloadMessage>& queued) {
        // Order is kept and a held progress is flushed before the next other message or at the
        // end. For example, progress 10, progress 20, filename, progress 30 becomes progress 20,
        // filename, progress 30.
        std::vector<HttpDownloadMessage> out;
        bool pendingProgress = false;
        HttpDownloadMessage progress;
        for (HttpDownloadMessage& message : queued) {
            if (message.type == kHttpDownloadProgress) {
                progress = std::move(message);
                pendingProgress = true;
                continue;
            }
            if (pendingProgress) out.push_back(std::move(progress));
            pendingProgress = false;
            out.push_back(std::move(message));
        }
        if (pendingProgress) out.push_back(std::move(progress));
        return out;
    }

    static const char* eventName(int type) {
        switch (type) {
            case kHttpDownloadConnected: return "connected";
            case kHttpDownloadSize: return "size";
            case kHttpDownloadFilename: return "filename";
            case kHttpDownloadProgress: return "progress";
            case kHttpDownloadFailed: return "failed";
            case kHttpDownloadSucceeded: return "succeeded";
            // An unknown type has no Lua event, but dispatch() still passes it to the native
            // listener.
            default: return nullptr;
        }
    }

    void dispatch(const HttpDownloadMessage& message) {
        const char* name = eventName(message.type);
        const int handler = m_handler.get();
        CCLuaEngine* engine = CCLuaEngine::existingEngine();
        if (name && handler && engine) {
            CCLuaStack* stack = engine->getLuaStack();
            lua_State* L = stack->getLuaState();
            lua_pushstring(L, name);
            int arguments = 1;
            if (message.type == kHttpDownloadSize || message.type == kHttpDownloadProgress) {
                // These payloads are four raw bytes in host order, copied out because string data
                // need not be aligned for a uint32_t. Any other length reaches the script as 0.
                uint32_t value = 0;
                if (message.payload.size() == 4) std::memcpy(&value, message.payload.data(), 4);
                lua_pushnumber(L, static_cast<lua_Number>(value));
                ++arguments;
            } else if (message.hasPayload) {
                // The explicit length preserves embedded NULs, and an empty payload still arrives
                // as an empty string; without a payload the script gets the event name alone.
                lua_pushlstring(L, message.payload.data(), message.payload.size());
                ++arguments;
            }
            stack->executeFunctionByHandler(handler, arguments);
        }
        // The data pointer refers to the message's own string, so the listener must copy whatever
        // it wants to keep after the call.
        if (m_listener && m_selector) {
            (m_listener->*m_selector)(message.type, message.hasPayload ? message.payload.data() : nullptr,
                                      static_cast<int>(message.payload.size()));
        }
    }

    HttpDownloadNode* m_owner;
    // Null before start() and again after stop(), which is why update() and stop() test it.
    std::shared_ptr<HttpDownloadTask> m_task;
    bool m_stopped = false;
};

HttpDownloadNode* HttpDownloadNode::createLua(const char* url, int handler, const char* savePath, double size,
                                              const char* md5, const char* unzipFolder, bool noProgress) {
    auto* node = new HttpDownloadNode();
    node->init();
    node->autorelease();
    node->m_pImpl->m_handler.set(handler);
    // A script number taken to 32 bits, so -1 becomes 0xFFFFFFFF.
    const uint32_t expected = static_cast<uint32_t>(static_cast<long long>(size));
    node->m_pImpl->start(url ? url : "", savePath ? savePath : "", expected, md5 ? md5 : "",
                         unzipFolder ? unzipFolder : "", noProgress);
    return node;
}

HttpDownloadNode* HttpDownloadNode::create(const char* url, CCObject* listener, SEL_DownloadMessage selector,
                                           const char* savePath, unsigned int size, const char* md5,
                                           const char* unzipFolder, bool noProgress) {
    auto* node = new HttpDownloadNode();
    node->init();
    node->autorelease();
    // Stored as a plain pointer without a retain, so the listener has to stay alive until the node
    // has stopped.
    node->m_pImpl->m_listener = listener;
    node->m_pImpl->m_selector = selector;
    node->m_pImpl->start(url ? url : "", savePath ? savePath : "", size, md5 ? md5 : "", unzipFolder ? unzipFolder : "",
                         noProgress);
    return node;
}

HttpDownloadNode::HttpDownloadNode() : m_pImpl(new Impl(this)) {
    CCLog("====HttpDownloadNode()");
}

HttpDownloadNode::~HttpDownloadNode() {
    CCLog("====~HttpDownloadNode()");
    // Must come before stop(), which reads the flag to skip removal from the parent.
    m_pImpl->m_destroying = true;
    m_pImpl->stop();
}

void HttpDownloadNode::stop() {
    m_pImpl->stop();
}

void HttpDownloadNode::update(float dt) {
    m_pImpl->update();
}

void HttpDownloadNode::deleteFromScript() {
    // Worked out before stop(), since leaving the parent changes the counts and may even free the
    // node. With one reference, no pending autorelease and no parent, that reference is the
    // script's and is released here; otherwise the other holders decide the lifetime.
    const bool onlyTheScriptHolds = m_uReference == 1 && m_uAutoReleaseCount == 0 && getParent() == nullptr;
    stop();
    if (onlyTheScriptHolds) release();
}
