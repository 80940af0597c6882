// FileFetchPool; see FileFetchPool.h. Workers sleep on a condition variable
// while the queue is empty, so an idle pool costs nothing; they are started
// as orders arrive, up to the limit, and live as long as the pool.
#include "FileFetchPool.h"

#include <curl/curl.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "CCDirector.h"
#include "CCObject.h"
#include "CCScheduler.h"
#include "CurlGlobal.h"
#include "DownloadLimits.h"
#include "UnzipService.h"
#include "TransferLimits.h"
#include "VerifiedFileWriter.h"

namespace {

const char kEncryptionSign[] = "QVRYENCRYPTION";
const size_t kEncryptionSignLength = 14;
// A worker keeps the buffer of a body up to this size for the next file;
// a larger one is given back.
const size_t kKeptBodyBytes = 1 << 20;

// Encrypted resources are downloaded as they are stored.
bool isEncryptedResource(const std::string& body) {
    return body.size() >= kEncryptionSignLength && std::memcmp(body.data(), kEncryptionSign, kEncryptionSignLength) == 0;
}

size_t appendHeader(char* bytes, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(bytes, size * count);
    return size * count;
}

// What the game log shows of a body: its first bytes, up to a NUL byte.
std::string loggedPrefixOf(const std::string& body) {
    const size_t shown = body.size() < kLoggedResponseBytes ? body.size() : kLoggedResponseBytes;
    return std::string(body.data(), strnlen(body.data(), shown));
}

// Thrown by the sink of an entry that inflates past its bound, to leave the
// entry there and then; the archive reader closes what it opened on the way.
struct EntryPastItsLimit {};

// streamFirstEntryFromMemory, false also when the sink left the entry.
bool streamFirstEntryWithin(const unsigned char* data, size_t size,
                            const std::function<void(const unsigned char*, size_t)>& sink) {
    try {
        return streamFirstEntryFromMemory(data, size, sink);
    } catch (const EntryPastItsLimit&) {
        return false;
    }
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
        curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, kUpdateLowSpeedBytes);
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, kUpdateLowSpeedSeconds);
        curl_easy_setopt(m_curl, CURLOPT_HTTP_CONTENT_DECODING, 1L);
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &Worker::appendBody);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &appendHeader);
        curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, &m_headers);
        curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &Worker::abortWhenStopping);
        curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, m_pool);
        curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
        return true;
    }

    // Answering fewer bytes than given ends the transfer: a body may not grow
    // past what the file list allows.
    static size_t appendBody(char* bytes, size_t size, size_t count, void* worker) {
        Worker& self = *static_cast<Worker*>(worker);
        const size_t length = size * count;
        if (length > self.m_bodyLimit - self.m_body.size()) {
            self.m_bodyPastLimit = true;
            return 0;
        }
        self.makeRoomFor(length);
        self.m_body.append(bytes, length);
        return length;
    }

    // The buffer takes the announced length at once, else doubles, and never
    // grows past the bound: a body at its bound costs no more than that.
    void makeRoomFor(size_t length) {
        if (m_body.capacity() - m_body.size() >= length) return;
        curl_off_t announced = -1;
        curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        size_t wanted = std::max(m_body.capacity() * 2, m_body.size() + length);
        if (m_body.empty() && announced > 0) wanted = std::max(static_cast<size_t>(announced), length);
        m_body.reserve(std::min(wanted, m_bodyLimit));
    }

    static int abortWhenStopping(void* pool, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<FileFetchPool*>(pool)->stopping() ? 1 : 0;
    }

    void fetch(const FileFetchOrder& order, FileFetchResult& result) {
        m_body.clear();
        m_headers.clear();
        m_bodyLimit = downloadLimit(order);
        m_bodyPastLimit = false;
        CURLcode code = transfer(order, result);
        if (m_bodyPastLimit) code = CURLE_FILESIZE_EXCEEDED;  // as when the announced length is too long
        result.curlCode = static_cast<int>(code);
        result.curlError = code == CURLE_OK ? "" : curl_easy_strerror(code);
        result.responseText = loggedPrefixOf(m_body);
        result.responseHeaders = m_headers;
        if (code != CURLE_OK) {
            result.outcome = FileFetchOutcome::TransferFailed;
        } else if (result.status != 200) {
            result.outcome = FileFetchOutcome::BadStatus;
        } else {
            storeBody(m_body, order, result);
        }
        if (m_body.capacity() > kKeptBodyBytes) giveBackBody();
    }

    // The allocator keeps what a thread frees for that thread's next use;
    // every worker would hold on to the largest body it ever had.
    void giveBackBody() {
        std::string().swap(m_body);
        malloc_trim(0);
    }

    CURLcode transfer(const FileFetchOrder& order, FileFetchResult& result) {
        if (!prepareHandle()) return CURLE_FAILED_INIT;
        curl_easy_setopt(m_curl, CURLOPT_URL, order.url.c_str());
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, order.caBundle.empty() ? nullptr : order.caBundle.c_str());
        // A body that announces more than allowed is refused before it comes.
        curl_easy_setopt(m_curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_bodyLimit));
        const CURLcode code = curl_easy_perform(m_curl);
        long status = 0;
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
        result.status = static_cast<int>(status);
        return code;
    }

    FileFetchPool* m_pool;
    int m_index;
    CURL* m_curl = nullptr;
    std::string m_body;
    size_t m_bodyLimit = 0;
    bool m_bodyPastLimit = false;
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

void FileFetchPool::storeBody(const std::string& body, const FileFetchOrder& order, FileFetchResult& result) {
    VerifiedFileWriter file(order.saveFile);
    std::string list;  // a file list is parsed once stored
    const auto take = [&](const unsigned char* bytes, size_t size) {
        file.append(bytes, size);
        if (order.isList) list.append(reinterpret_cast<const char*>(bytes), size);
    };
    const unsigned long long limit = storedFormLimit(order);
    unsigned long long inflated = 0;
    const auto takeWithinLimit = [&](const unsigned char* bytes, size_t size) {
        if (size > limit - inflated) throw EntryPastItsLimit();
        inflated += size;
        take(bytes, size);
    };
    const unsigned char* data = reinterpret_cast<const unsigned char*>(body.data());
    if (isEncryptedResource(body) || !streamFirstEntryWithin(data, body.size(), takeWithinLimit)) {
        // Without a whole first entry the body itself is stored, as it came.
        file.restart();
        list.clear();
        take(data, body.size());
    }
    const std::string computed = file.finishMd5();
    if (!order.md5.empty() && computed != order.md5) {
        result.computedMd5 = computed;
        result.outcome = FileFetchOutcome::Md5Mismatch;
        return;
    }
    if (!file.commit()) {
        result.outcome = FileFetchOutcome::SaveFailed;
        return;
    }
    result.outcome = FileFetchOutcome::Stored;
    if (order.isList) result.storedBody = std::move(list);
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
        if (static_cast<int>(m_workers.size()) < m_limit) {
            m_workers.emplace_back(new Worker(this, static_cast<int>(m_workers.size())));
        }
    }
    // Every waiting worker checks: one woken alone may be beyond a lowered
    // limit and wait on, while a worker within it never hears of the order.
    m_wake.notify_all();
    ++m_outstanding;
    schedulePump();
}

bool FileFetchPool::stopping() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopping;
}

bool FileFetchPool::takeOrder(int workerIndex, FileFetchOrder& order) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Workers beyond a lowered limit wait; the limit bounds transfers at once.
    m_wake.wait(lock, [&] { return m_stopping || (!m_orders.empty() && workerIndex < m_limit); });
    if (m_stopping) return false;
    order = std::move(m_orders.front());
    m_orders.pop_front();
    return true;
}

void FileFetchPool::finish(FileFetchResult result) {
    std::lock_guard<std::mutex> lock(m_mutex);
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
