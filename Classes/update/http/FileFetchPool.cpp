// FileFetchPool; see FileFetchPool.h. Workers sleep on a condition variable
// while the queue is empty, so an idle pool costs nothing; they are started
// as orders arrive, up to the limit, and live as long as the pool.
#include "FileFetchPool.h"

#include <curl/curl.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <system_error>

#include "CCDirector.h"
#include "CCObject.h"
#include "CCScheduler.h"
#include "CurlGlobal.h"
#include "DownloadLimits.h"
#include "DownloadedBody.h"
#include "TransferLimits.h"
#include "RedirectLimit.h"

namespace {

// The game log shows only the first bytes of the headers: no more is kept.
size_t appendHeader(char* bytes, size_t size, size_t count, void* target) {
    std::string& headers = *static_cast<std::string*>(target);
    const size_t length = size * count;
    if (headers.size() < kLoggedResponseBytes) {
        const size_t wanted = kLoggedResponseBytes - headers.size();
        headers.append(bytes, length < wanted ? length : wanted);
    }
    return length;
}

// A file the list gives no size (a file list has a fixed bound instead).
bool isUnsized(const FileFetchOrder& order) {
    return !order.isList && order.listedSize <= 0;
}

// What the game log shows of a body: its first bytes, up to a NUL byte.
std::string loggedPrefixOf(const std::string& head) {
    return std::string(head.data(), strnlen(head.data(), head.size()));
}

}  // namespace

// The per-frame hand-over to the main thread, scheduled only while files
// are outstanding.
class FileFetchPool::Pump : public cocos2d::CCObject {
public:
    explicit Pump(FileFetchPool* pool) : pool(pool) {}
    void update(float) override {
        if (pool != nullptr) pool->deliverResults();
    }
    FileFetchPool* pool;
};

class FileFetchPool::Worker {
public:
    Worker(FileFetchPool* pool, int index) : m_pool(pool), m_index(index) {
        m_thread = std::thread([this] { run(); });
    }
    ~Worker() {
        if (m_thread.joinable()) m_thread.join();
        if (m_curl != nullptr) curl_easy_cleanup(m_curl);
    }

private:
    void run() {
        FileFetchOrder order;
        while (m_pool->takeOrder(m_index, order)) {
            FileFetchResult result;
            fetch(order, result);
            result.order = std::move(order);
            m_pool->finish(std::move(result));
        }
    }

    // The handle lives as long as the worker, and with it the connection.
    bool prepareHandle() {
        if (m_curl != nullptr) return true;
        ensureCurlGlobalInit();
        m_curl = curl_easy_init();
        if (m_curl == nullptr) return false;
        curl_easy_setopt(m_curl, CURLOPT_USERAGENT, "libcurl");
        curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, 5L);
        curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
        followBoundedRedirects(m_curl);
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, kUpdateLowSpeedBytes);
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, kUpdateLowSpeedSeconds);
        curl_easy_setopt(m_curl, CURLOPT_HTTP_CONTENT_DECODING, 1L);
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &Worker::takeBody);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &appendHeader);
        curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, &m_headers);
        curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &Worker::abortWhenStopping);
        curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, m_pool);
        curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
        return true;
    }

    // Answering fewer bytes than given ends the transfer: a body may not grow
    // past what the file list allows. A body of status 200 goes to disk as
    // it arrives; of any other only what the game log shows is kept.
    static size_t takeBody(char* bytes, size_t size, size_t count, void* worker) {
        Worker& self = *static_cast<Worker*>(worker);
        const size_t length = size * count;
        if (length > self.m_bodyLimit - self.m_bodyBytes) {
            self.m_bodyPastLimit = true;
            return 0;
        }
        self.m_bodyBytes += length;
        self.keepLoggedHead(bytes, length);
        if (self.m_body == nullptr && self.responseStatus() == 200) {
            self.m_body.reset(new DownloadedBody(*self.m_order));
        }
        if (self.m_body != nullptr) self.m_body->append(bytes, length);
        return length;
    }

    void keepLoggedHead(const char* bytes, size_t length) {
        if (m_loggedHead.size() >= kLoggedResponseBytes) return;
        const size_t wanted = kLoggedResponseBytes - m_loggedHead.size();
        m_loggedHead.append(bytes, length < wanted ? length : wanted);
    }

    int responseStatus() const {
        long status = 0;
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
        return static_cast<int>(status);
    }

    static int abortWhenStopping(void* pool, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<FileFetchPool*>(pool)->stopping() ? 1 : 0;
    }

    void fetch(const FileFetchOrder& order, FileFetchResult& result) {
        m_order = &order;
        m_body.reset();
        m_bodyBytes = 0;
        m_loggedHead.clear();
        m_headers.clear();
        m_bodyLimit = downloadLimit(order);
        m_bodyPastLimit = false;
        // A waiting copy is about to be replaced: its space is the new one's.
        unlink(order.saveFile.c_str());
        CURLcode code = transfer(order, result);
        if (m_bodyPastLimit) code = CURLE_FILESIZE_EXCEEDED;  // as when the announced length is too long
        result.curlCode = static_cast<int>(code);
        result.curlError = code == CURLE_OK ? "" : curl_easy_strerror(code);
        result.responseText = loggedPrefixOf(m_loggedHead);
        result.responseHeaders = m_headers;
        if (code != CURLE_OK) {
            result.outcome = FileFetchOutcome::TransferFailed;
        } else if (result.status != 200) {
            result.outcome = FileFetchOutcome::BadStatus;
        } else {
            if (m_body == nullptr) m_body.reset(new DownloadedBody(order));  // an empty body
            m_body->store(result);
        }
        m_body.reset();  // what was not stored goes with it
        m_order = nullptr;
    }

    CURLcode transfer(const FileFetchOrder& order, FileFetchResult& result) {
        if (!prepareHandle()) return CURLE_FAILED_INIT;
        curl_easy_setopt(m_curl, CURLOPT_URL, order.url.c_str());
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, order.caBundle.empty() ? nullptr : order.caBundle.c_str());
        // A body that announces more than allowed is refused before it comes.
        curl_easy_setopt(m_curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_bodyLimit));
        const CURLcode code = curl_easy_perform(m_curl);
        result.status = responseStatus();
        return code;
    }

    FileFetchPool* m_pool;
    int m_index;
    CURL* m_curl = nullptr;
    const FileFetchOrder* m_order = nullptr;  // the order in transfer
    std::unique_ptr<DownloadedBody> m_body;   // from the first byte of a body of status 200
    unsigned long long m_bodyBytes = 0;
    unsigned long long m_bodyLimit = 0;
    bool m_bodyPastLimit = false;
    std::string m_loggedHead;  // the body's first bytes, of any status
    std::string m_headers;
    std::thread m_thread;
};

FileFetchPool::FileFetchPool(ResultHandler handler) : m_handler(std::move(handler)) {}

FileFetchPool::~FileFetchPool() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_workers.clear();  // joins each worker; a transfer in progress aborts
    if (m_pump != nullptr) {
        // The scheduler may still hold the pump; it then finds no pool. The
        // director is not touched here: this may run at process exit.
        m_pump->pool = nullptr;
        m_pump->release();
    }
}

void FileFetchPool::setWorkerLimit(int limit) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_limit = limit < 1 ? 1 : limit > kMaxWorkers ? kMaxWorkers : limit;
}

void FileFetchPool::submit(FileFetchOrder order) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_orders.push_back(std::move(order));
        // One more worker while the queue holds more than the idle ones take.
        if (static_cast<int>(m_workers.size()) < m_limit) startWorkerLocked();
    }
    // Every waiting worker checks: one woken alone may be beyond a lowered
    // limit and wait on, while a worker within it never hears of the order.
    m_wake.notify_all();
    ++m_outstanding;
    schedulePump();
}

// Where the system gives no further thread (a process limit reached), the
// workers already running take the order; with none at all it fails at
// once with the system's text, as no attempt can be made.
void FileFetchPool::startWorkerLocked() {
    try {
        m_workers.emplace_back(new Worker(this, static_cast<int>(m_workers.size())));
    } catch (const std::system_error& error) {
        if (!m_workers.empty()) return;
        FileFetchResult failed;
        failed.order = std::move(m_orders.back());
        m_orders.pop_back();
        failed.curlCode = CURLE_FAILED_INIT;
        failed.curlError = std::string("no download thread could be started: ") + error.what();
        m_results.push_back(std::move(failed));
    }
}

bool FileFetchPool::stopping() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopping;
}

bool FileFetchPool::takeOrder(int workerIndex, FileFetchOrder& order) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Workers beyond a lowered limit wait; the limit bounds transfers at once.
    m_wake.wait(lock, [&] { return m_stopping || (workerIndex < m_limit && nextOrderAllowed() != m_orders.end()); });
    if (m_stopping) return false;
    const auto next = nextOrderAllowed();
    order = std::move(*next);
    m_orders.erase(next);
    if (isUnsized(order)) m_unsizedInTransfer = true;
    return true;
}

// The first order in the queue, passing over files without a listed size
// while one of them is in transfer.
std::deque<FileFetchOrder>::iterator FileFetchPool::nextOrderAllowed() {
    if (!m_unsizedInTransfer) return m_orders.begin();
    return std::find_if(m_orders.begin(), m_orders.end(),
                        [](const FileFetchOrder& order) { return !isUnsized(order); });
}

void FileFetchPool::finish(FileFetchResult result) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (isUnsized(result.order)) {
        m_unsizedInTransfer = false;
        m_wake.notify_all();  // a worker may be waiting for the next one
    }
    if (result.outcome != FileFetchOutcome::Stored && result.order.failedAttempts + 1 < kMaxAttempts && !m_stopping) {
        // The failed file goes first, as the next attempt of the smallest
        // path still waiting would.
        FileFetchOrder again = result.order;
        again.failedAttempts += 1;
        m_orders.push_front(std::move(again));
        result.retried = true;
        m_wake.notify_all();  // as in submit()
    }
    m_results.push_back(std::move(result));
}

void FileFetchPool::deliverResults() {
    for (;;) {
        FileFetchResult result;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_results.empty()) break;
            result = std::move(m_results.front());
            m_results.pop_front();
        }
        if (!result.retried) --m_outstanding;
        if (m_handler) m_handler(result);
    }
    if (m_outstanding == 0) unschedulePump();
}

void FileFetchPool::schedulePump() {
    if (m_pumpScheduled) return;
    if (m_pump == nullptr) m_pump = new Pump(this);
    cocos2d::CCDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(m_pump, 0, false);
    m_pumpScheduled = true;
}

void FileFetchPool::unschedulePump() {
    if (!m_pumpScheduled) return;
    cocos2d::CCDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(m_pump);
    m_pumpScheduled = false;
}
