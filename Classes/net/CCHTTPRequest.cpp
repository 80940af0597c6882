// CCHTTPRequest; see CCHTTPRequest.h.
#include "CCHTTPRequest.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "CCScheduler.h"
#include "CCFileUtils.h"
#include "CurlGlobal.h"
#include "RedirectLimit.h"

using namespace cocos2d;

namespace {

// The type check is what makes the downcast valid; another script engine, or none, gives null.
CCLuaEngine* currentLuaEngine() {
    CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    if (!engine || engine->getScriptType() != kScriptTypeLua) return nullptr;
    return static_cast<CCLuaEngine*>(engine);
}

void removeLuaHandler(int handler) {
    if (handler <= 0) return;
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
        engine->removeScriptHandler(handler);
}

bool startsWithHttps(const std::string& url) {
    std::string head = url.substr(0, 5);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    return head == "https";
}

const char* endEventName(int state) {
    switch (state) {
        case kCCHTTPRequestStateCompleted: return "completed";
        case kCCHTTPRequestStateCancelled: return "cancelled";
        case kCCHTTPRequestStateFailed: return "failed";
        default: return "unknown";
    }
}

}  // namespace

// The set is never freed, so a request destroyed during exit can still erase itself. It has no
// lock: requests must be created and destroyed on the thread that calls detachAllLuaListeners().
std::set<CCHTTPRequest*>& CCHTTPRequest::liveRequests() {
    static std::set<CCHTTPRequest*>* requests = new std::set<CCHTTPRequest*>();
    return *requests;
}

// The caller gets an autoreleased object and must retain it to keep it. A started request holds a
// reference of its own until the worker is done.
CCHTTPRequest* CCHTTPRequest::createWithUrlLua(int listener, const char* url, int method) {
    auto* request = new CCHTTPRequest();
    request->initWithListener(listener, url, method);
    request->autorelease();
    return request;
}

CCHTTPRequest* CCHTTPRequest::createWithUrl(CCHTTPRequestDelegate* delegate, const char* url, int method) {
    auto* request = new CCHTTPRequest();
    request->initWithDelegate(delegate, url, method);
    request->autorelease();
    return request;
}

bool CCHTTPRequest::initWithDelegate(CCHTTPRequestDelegate* delegate, const char* url, int method) {
    m_delegate = delegate;
    return initWithUrl(url, method);
}

bool CCHTTPRequest::initWithListener(int listener, const char* url, int method) {
    m_listener = listener;
    return initWithUrl(url, method);
}

// Both ways of creating a request end here. A repeated call drops the old libcurl handle, and with
// it every option set so far.
bool CCHTTPRequest::initWithUrl(const char* url, int method) {
    ensureCurlGlobalInit();
    if (m_curl) curl_easy_cleanup(m_curl);
    m_curl = curl_easy_init();
    m_url = url ? url : "";
    curl_easy_setopt(m_curl, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(m_curl, CURLOPT_USERAGENT, "libcurl");
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // The transfer runs on a worker thread, where libcurl must not use signals for its timeouts.
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    followBoundedRedirects(m_curl);
    if (startsWithHttps(m_url)) {
        const std::string bundle = CCFileUtils::sharedFileUtils()->fullPathForFilename("cacert.pem");
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, bundle.c_str());
    }
    if (method == kCCHTTPRequestMethodPOST) {
        curl_easy_setopt(m_curl, CURLOPT_POST, 1L);
        // A POST without a body set would have libcurl ask its read callback for one.
        // setPOSTData(), the POST fields or a form can replace this body later.
        curl_easy_setopt(m_curl, CURLOPT_COPYPOSTFIELDS, "");
    }
    return true;
}

CCHTTPRequest::CCHTTPRequest() {
    liveRequests().insert(this);
}

CCHTTPRequest::~CCHTTPRequest() {
    m_state.store(kCCHTTPRequestStateCleared);
    m_body.clear();
    // Still set only if no transfer took place, since the worker and endWithoutTransfer() both
    // clear it. The handle goes before the form because it may refer to it.
    if (m_curl) curl_easy_cleanup(m_curl);
    if (m_form) curl_mime_free(m_form);
    if (m_listener != kDetachedListener) removeLuaHandler(m_listener);
    liveRequests().erase(this);
}

void CCHTTPRequest::setRequestUrl(const char* url) {
    m_url = url ? url : "";
    if (m_curl) curl_easy_setopt(m_curl, CURLOPT_URL, m_url.c_str());
}

void CCHTTPRequest::addRequestHeader(const char* line) {
    m_requestHeaders.emplace_back(line ? line : "");
}

// Fields are only collected here and encoded in runTransfer(), where they replace a body given
// earlier through setPOSTData(). Adding the same key again overwrites its value.
void CCHTTPRequest::addPOSTValue(const char* key, const char* value) {
    m_postFields[key ? key : ""] = value ? value : "";
}

void CCHTTPRequest::setPOSTData(const char* data) {
    // Fields left in place would overwrite this raw body when the transfer starts.
    m_postFields.clear();
    if (!m_curl) return;
    curl_easy_setopt(m_curl, CURLOPT_POST, 1L);
    // libcurl takes its own copy, so the caller may free the data afterwards. No size is given, so
    // the body ends at the first zero byte.
    curl_easy_setopt(m_curl, CURLOPT_COPYPOSTFIELDS, data ? data : "");
}

void CCHTTPRequest::addFormFile(const char* name, const char* filePath, const char* contentType) {
    if (!m_curl) return;
    if (!m_form) m_form = curl_mime_init(m_curl);
    curl_mimepart* part = curl_mime_addpart(m_form);
    curl_mime_name(part, name ? name : "");
    // Only the name is stored now; the contents are read during the transfer, so the file must
    // stay in place until then.
    curl_mime_filedata(part, filePath ? filePath : "");
    curl_mime_type(part, contentType ? contentType : "application/octet-stream");
}

void CCHTTPRequest::addFormContents(const char* name, const char* value) {
    if (!m_curl) return;
    // The form is made with the first part, whether a file or a plain value, and both kinds share
    // it.
    if (!m_form) m_form = curl_mime_init(m_curl);
    curl_mimepart* part = curl_mime_addpart(m_form);
    curl_mime_name(part, name ? name : "");
    curl_mime_data(part, value ? value : "", CURL_ZERO_TERMINATED);
}

void CCHTTPRequest::setCookieString(const char* cookie) {
    if (m_curl) curl_easy_setopt(m_curl, CURLOPT_COOKIE, cookie ? cookie : "");
}

// Any code other than gzip or deflate asks for an unencoded answer.
void CCHTTPRequest::setAcceptEncoding(int code) {
    const char* encoding = code == kCCHTTPRequestAcceptEncodingGzip      ? "gzip"
                           : code == kCCHTTPRequestAcceptEncodingDeflate ? "deflate"
                                                                         : "identity";
    if (m_curl) curl_easy_setopt(m_curl, CURLOPT_ACCEPT_ENCODING, encoding);
}

void CCHTTPRequest::setConnectTimeout(int seconds) {
    if (m_curl) curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(seconds));
}

// With 100 and 30, a transfer that stays below 100 bytes per second for 30 seconds is aborted and
// ends as failed.
void CCHTTPRequest::setLowSpeedLimit(long bytesPerSecond, long seconds) {
    if (!m_curl) return;
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, bytesPerSecond);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, seconds);
}

void CCHTTPRequest::addReceivedLength(size_t count) {
    m_body.countWithoutKeeping(count);
}

// The same number limits the connecting phase and the whole transfer, so it replaces the 30
// seconds set at creation. A later setConnectTimeout() changes the first of the two again.
void CCHTTPRequest::setTimeout(int seconds) {
    if (!m_curl) return;
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(seconds));
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, static_cast<long>(seconds));
}

// A request can be started once. True means that an end will be reported through update(), not
// that the transfer works: even a thread that could not be created is reported that way.
bool CCHTTPRequest::start() {
    if (m_started || !m_curl) return false;
    m_started = true;
    // Both states are set before the thread exists; set later, they could overwrite the final
    // states of a quick worker.
    m_state.store(kCCHTTPRequestStateInProgress, std::memory_order_release);
    m_curlState.store(kCCHTTPRequestCURLStateBusy, std::memory_order_release);
    retain();  // held for the transfer, given up once the worker has let go

    curl_easy_setopt(m_curl, CURLOPT_HTTP_CONTENT_DECODING, 1L);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &CCHTTPRequest::writeDataThunk);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &CCHTTPRequest::writeHeaderThunk);
    curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &CCHTTPRequest::progressThunk);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
    // libcurl calls the progress function only with this option at 0, and that function is how a
    // cancel reaches the transfer.
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    // Setting this option turns on libcurl's cookie engine, which the cookie list read in
    // runTransfer() depends on.
    curl_easy_setopt(m_curl, CURLOPT_COOKIEFILE, "");

    try {
        // Nobody joins the thread; the reference taken above keeps the captured pointer valid
        // until the curl state is Closed.
        std::thread([this] { runTransfer(); }).detach();
    } catch (const std::system_error& error) {
        endWithoutTransfer(std::string("Unable to start the request: ") + error.what());
    }
    CCDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(this, 0, false);
    return true;
}

// The delegate is dropped first and hears nothing more, while a Lua listener of a running request
// still gets "cancelled". The exchanges are atomic because the worker may be storing its final
// state at the same moment; a request that has already ended keeps its state.
void CCHTTPRequest::cancel() {
    m_delegate = nullptr;
    int expected = kCCHTTPRequestStateIdle;
    if (m_state.compare_exchange_strong(expected, kCCHTTPRequestStateCancelled)) return;
    expected = kCCHTTPRequestStateInProgress;
    // The worker later overwrites Cancelled with its own result, so this flag preserves the fact
    // for reportEnd().
    if (m_state.compare_exchange_strong(expected, kCCHTTPRequestStateCancelled)) m_cancelledWhileRunning = true;
}

// Keys and values are percent-encoded and every pair ends in '&': a=1 and b="x y" give
// "a=1&b=x%20y&". It needs the libcurl handle, so it must run before the worker cleans that up.
std::string CCHTTPRequest::buildPostBody() const {
    std::string body;
    for (const auto& field : m_postFields) {
        char* key = curl_easy_escape(m_curl, field.first.c_str(), static_cast<int>(field.first.size()));
        char* value = curl_easy_escape(m_curl, field.second.c_str(), static_cast<int>(field.second.size()));
        body += key ? key : "";
        body += '=';
        body += value ? value : "";
        body += '&';
        curl_free(key);
        curl_free(value);
    }
    return body;
}

// Where no thread can be had (a process limit reached), the request ends
// failed with that text, reported in the next frame as any failure is.
void CCHTTPRequest::endWithoutTransfer(const std::string& why) {
    // No worker exists here, so this does its clean-up on the calling thread. The states are
    // stored in the worker's order too, the closed curl state last, so that reportEnd() can
    // release the request directly.
    curl_easy_cleanup(m_curl);
    m_curl = nullptr;
    if (m_form) {
        curl_mime_free(m_form);
        m_form = nullptr;
    }
    m_errorCode.store(static_cast<int>(CURLE_FAILED_INIT), std::memory_order_release);
    {
        std::lock_guard<std::mutex> lock(m_responseMutex);
        m_errorMessage = why;
    }
    m_state.store(kCCHTTPRequestStateFailed, std::memory_order_release);
    m_curlState.store(kCCHTTPRequestCURLStateClosed, std::memory_order_release);
}

// The worker thread. Everything it learns is written before the final
// state, and the closed curl state is its very last touch of the request.
void CCHTTPRequest::runTransfer() {
    if (!m_postFields.empty()) {
        curl_easy_setopt(m_curl, CURLOPT_POST, 1L);
        // The copying option is required: the string from buildPostBody() is gone at the end of
        // this statement.
        curl_easy_setopt(m_curl, CURLOPT_COPYPOSTFIELDS, buildPostBody().c_str());
    }
    // libcurl keeps only a pointer to this list, so it is freed after the transfer and after the
    // handle.
    curl_slist* headers = nullptr;
    for (const std::string& line : m_requestHeaders) headers = curl_slist_append(headers, line.c_str());
    // Set after the POST fields, so a form takes their place as the body.
    if (m_form) curl_easy_setopt(m_curl, CURLOPT_MIMEPOST, m_form);
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, headers);

    // Blocks this thread until the transfer ends; the write, header and progress functions are
    // called from inside it.
    const CURLcode result = curl_easy_perform(m_curl);

    // Stays 0 when no response arrived, for example after a failed connection.
    long code = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &code);
    m_responseCode.store(static_cast<int>(code), std::memory_order_release);
    curl_slist* cookies = nullptr;
    // Must be read before the handle is cleaned up, because the cookies live in it. Each entry is
    // a line in the Netscape cookie file format.
    if (curl_easy_getinfo(m_curl, CURLINFO_COOKIELIST, &cookies) == CURLE_OK && cookies) {
        std::string lines;
        for (curl_slist* item = cookies; item; item = item->next) {
            lines += item->data;
            lines += '\n';
        }
        curl_slist_free_all(cookies);
        std::lock_guard<std::mutex> lock(m_responseMutex);
        m_responseCookies = std::move(lines);
    }
    curl_easy_cleanup(m_curl);
    m_curl = nullptr;
    if (m_form) {
        curl_mime_free(m_form);
        m_form = nullptr;
    }
    curl_slist_free_all(headers);
    m_errorCode.store(static_cast<int>(result), std::memory_order_release);
    if (result != CURLE_OK) {
        std::lock_guard<std::mutex> lock(m_responseMutex);
        m_errorMessage = curl_easy_strerror(result);
    }

    // A cancelled transfer ends like any other (libcurl's result is then
    // CURLE_ABORTED_BY_CALLBACK, so it ends Failed); the main thread has
    // reported the cancellation and reports nothing more. The final state is
    // stored before the closed curl state, because once the main thread sees
    // Closed it may release the request.
    m_state.store(result == CURLE_OK ? kCCHTTPRequestStateCompleted : kCCHTTPRequestStateFailed,
                  std::memory_order_release);
    m_curlState.store(kCCHTTPRequestCURLStateClosed, std::memory_order_release);
}

size_t CCHTTPRequest::writeDataThunk(char* bytes, size_t size, size_t count, void* request) {
    return static_cast<CCHTTPRequest*>(request)->onWriteData(bytes, size * count);
}

size_t CCHTTPRequest::writeHeaderThunk(char* bytes, size_t size, size_t count, void* request) {
    return static_cast<CCHTTPRequest*>(request)->onWriteHeader(bytes, size * count);
}

// A result other than 0 makes libcurl abort. It calls this only from time to time, so a cancelled
// transfer may run on for a moment, which is why reportEnd() can find the worker busy.
int CCHTTPRequest::progressThunk(void* request, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<CCHTTPRequest*>(request)->getState() == kCCHTTPRequestStateCancelled ? 1 : 0;
}

// A body that no longer fits the 32-bit length, or memory that cannot be
// had, aborts the transfer (libcurl reports a write error).
size_t CCHTTPRequest::onWriteData(const void* bytes, size_t count) {
    return m_body.append(bytes, count) ? count : 0;
}

size_t CCHTTPRequest::onWriteHeader(const void* bytes, size_t count) {
    // A line keeps its own line ending, which getResponseHeadersString() relies on when it joins
    // them. Status lines arrive here as well, and after a redirect so do the headers of each
    // response.
    std::string line(static_cast<const char*>(bytes), count);
    std::lock_guard<std::mutex> lock(m_responseMutex);
    m_responseHeaders.push_back(std::move(line));
    return count;
}

// Polls on the scheduler's thread, so the delegate and the script are never called from the
// worker. Progress is reported only when the length has changed since the last poll. A cancel also
// leaves the in-progress state, so its end is reported without waiting for the worker.
void CCHTTPRequest::update(float dt) {
    if (getState() == kCCHTTPRequestStateInProgress) {
        const unsigned int length = getResponseDataLength();
        if (length != m_reportedLength) {
            m_reportedLength = length;
            if (m_delegate) m_delegate->onProgress(this);
        }
        return;
    }
    reportEnd();
}

// Runs once, in the first poll after the end. The scheduler keeps the
// request alive until its pass is over, so releasing here is safe.
void CCHTTPRequest::reportEnd() {
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    // Stops update(), which would otherwise report the same end again in the next frame.
    scheduler->unscheduleAllForTarget(this);
    // Busy after a cancel, or in the short gap between the worker's final state and its closed
    // curl state. checkCURLState() then polls every frame and does the release instead.
    const bool workerBusy = getCURLState() == kCCHTTPRequestCURLStateBusy;
    if (workerBusy)
        scheduler->scheduleSelector(schedule_selector(CCHTTPRequest::checkCURLState), this, 0, false);
    // The flag wins over the state, which the worker may have changed to Failed or Completed since
    // the cancel.
    const int endState = m_cancelledWhileRunning ? kCCHTTPRequestStateCancelled : getState();
    if (m_delegate) {
        if (endState == kCCHTTPRequestStateCompleted)
            m_delegate->onFinished(this);
        else
            m_delegate->onFailed(this);
    }
    callListener(endState);
    // Gives back the reference from start(). It may be the last one, so nothing may touch the
    // request after it.
    if (!workerBusy) release();
}

// The script function receives one table, such as {name = "completed", request = this request}. A
// detached listener is only reset to 0, and without a Lua engine nothing is called. The handler
// stays registered until releaseListener() or the destructor removes it.
void CCHTTPRequest::callListener(int endState) {
    if (m_listener == kDetachedListener) {
        m_listener = 0;
        return;
    }
    if (m_listener == 0) return;
    CCLuaEngine* engine = currentLuaEngine();
    if (!engine) return;
    CCLuaStack* stack = engine->getLuaStack();
    lua_State* L = stack->getLuaState();
    stack->clean();
    lua_newtable(L);
    lua_pushstring(L, endEventName(endState));
    // The value just pushed is on top, so the table is at -2; setting the field pops the value and
    // leaves the table on top for the next one.
    lua_setfield(L, -2, "name");
    toluafix_pushccobject(L, this, "CCHTTPRequest");
    lua_setfield(L, -2, "request");
    stack->executeFunctionByHandler(m_listener, 1);
}

// Scheduled only by reportEnd() when the worker was still busy. Once the worker has let go, it
// stops itself and gives back the reference from start().
void CCHTTPRequest::checkCURLState(float dt) {
    if (getCURLState() == kCCHTTPRequestCURLStateBusy) return;
    CCDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(this);
    release();
}

// Removes every script handler while leaving the transfers running. The marker tells
// callListener(), releaseListener() and the destructor that the handler is already gone, so none
// of them removes it twice.
void CCHTTPRequest::detachAllLuaListeners() {
    for (CCHTTPRequest* request : liveRequests()) {
        if (request->m_listener != 0 && request->m_listener != kDetachedListener)
            removeLuaHandler(request->m_listener);
        request->m_listener = kDetachedListener;
    }
    liveRequests().clear();
}

// The transfer goes on, but its end no longer reaches the script; the 0 also keeps the destructor
// from removing the handler again.
void CCHTTPRequest::releaseListener() {
    if (m_listener != kDetachedListener) removeLuaHandler(m_listener);
    m_listener = 0;
}

// The text ends at the first zero byte, even if that lies in a later piece: the bytes "ab", 0,
// "cd" give "ab", while copyResponseBody() returns all five. A piece without a zero has before
// equal to count, which asks for the next piece.
std::string CCHTTPRequest::getResponseString() const {
    std::string text;
    m_body.forEachPiece([&text](const unsigned char* bytes, unsigned int count) {
        const auto* piece = reinterpret_cast<const char*>(bytes);
        const size_t before = strnlen(piece, count);
        text.append(piece, before);
        return before == count;
    });
    return text;
}

std::string CCHTTPRequest::copyResponseBody() const {
    return m_body.copy();
}

std::string CCHTTPRequest::getResponseHeadersString() const {
    std::lock_guard<std::mutex> lock(m_responseMutex);
    std::string all;
    for (const std::string& line : m_responseHeaders) all += line;
    return all;
}

// Returns a copy, because the worker may add lines as soon as the lock is released.
std::vector<std::string> CCHTTPRequest::getResponseHeaders() const {
    std::lock_guard<std::mutex> lock(m_responseMutex);
    return m_responseHeaders;
}

std::string CCHTTPRequest::getErrorMessage() const {
    std::lock_guard<std::mutex> lock(m_responseMutex);
    return m_errorMessage;
}

std::string CCHTTPRequest::getCookieString() const {
    std::lock_guard<std::mutex> lock(m_responseMutex);
    return m_responseCookies;
}

// The caller owns the block and must release it with free(). Null means either an empty body or no
// memory.
unsigned char* CCHTTPRequest::getResponseData() const {
    const std::string bytes = m_body.copy();
    if (bytes.empty()) return nullptr;
    auto* copy = static_cast<unsigned char*>(std::malloc(bytes.size()));
    if (copy) std::memcpy(copy, bytes.data(), bytes.size());
    return copy;
}

// Returns the number of bytes written: 0 if the file cannot be opened, and less than the whole
// body if a write falls short, which also ends the loop. An existing file is overwritten.
size_t CCHTTPRequest::saveResponseData(const char* path) const {
    FILE* file = path ? std::fopen(path, "wb") : nullptr;
    if (!file) return 0;
    size_t written = 0;
    m_body.forEachPiece([file, &written](const unsigned char* bytes, unsigned int count) {
        const size_t done = std::fwrite(bytes, 1, count, file);
        written += done;
        return done == count;
    });
    std::fclose(file);
    return written;
}
