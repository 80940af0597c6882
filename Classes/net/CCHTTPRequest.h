// One HTTP or HTTPS request over libcurl's easy interface. The transfer runs
// on a thread of its own; the main thread polls the request every frame
// through the director's scheduler, reports progress and the end to a native
// delegate, and the end once to a Lua listener. A process-wide registry of
// live requests lets the module switch detach every Lua listener before the
// old module's scripts go away.
//
// Threading: configuration happens before start() on the main thread; the
// worker then owns the curl handle and writes the results, stores the final
// state and, last of all, the "closed" curl state. The main thread gives up
// the transfer's reference only once the curl state is closed, so the worker
// never touches a request that may already be gone.
//
// The results may be read at any time, also while the transfer runs: the
// body and header getters then answer what has arrived so far (a prefix of
// the final body, at least as long as getResponseDataLength said just
// before), and the status code, error and cookies keep their empty values
// until the worker has stored them at the end. The body is a ResponseBody,
// which the worker appends to without waiting for readers; the header lines
// and end texts are guarded by a mutex.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "CCObject.h"
#include "ResponseBody.h"

enum {
    kCCHTTPRequestMethodGET = 0,
    kCCHTTPRequestMethodPOST = 1,
};

enum {
    kCCHTTPRequestAcceptEncodingIdentity = 0,
    kCCHTTPRequestAcceptEncodingGzip = 1,
    kCCHTTPRequestAcceptEncodingDeflate = 2,
};

enum {
    kCCHTTPRequestStateIdle = 0,
    kCCHTTPRequestStateCleared = 1,
    kCCHTTPRequestStateInProgress = 2,
    kCCHTTPRequestStateCompleted = 3,
    kCCHTTPRequestStateCancelled = 4,
    kCCHTTPRequestStateFailed = 5,
};

enum {
    kCCHTTPRequestCURLStateIdle = 0,
    kCCHTTPRequestCURLStateBusy = 1,
    kCCHTTPRequestCURLStateClosed = 2,
};

class CCHTTPRequest;

// Receives a native request's progress and end on the main thread. Not
// deleted through this interface.
class CCHTTPRequestDelegate {
 public:
    virtual void onProgress(CCHTTPRequest* request) {}
    virtual void onFinished(CCHTTPRequest* request) {}
    virtual void onFailed(CCHTTPRequest* request) {}

 protected:
    ~CCHTTPRequestDelegate() = default;
};

class CCHTTPRequest : public cocos2d::CCObject {
 public:
    // Listener value of a request whose listener a module switch detached.
    static constexpr int kDetachedListener = -1;

    static CCHTTPRequest* createWithUrlLua(int listener, const char* url, int method = kCCHTTPRequestMethodGET);
    static CCHTTPRequest* createWithUrl(CCHTTPRequestDelegate* delegate, const char* url,
                                        int method = kCCHTTPRequestMethodGET);
    bool initWithDelegate(CCHTTPRequestDelegate* delegate, const char* url, int method);
    bool initWithListener(int listener, const char* url, int method);
    bool initWithUrl(const char* url, int method);

    CCHTTPRequest();
    ~CCHTTPRequest() override;

    // Configuration, before start().
    void setRequestUrl(const char* url);
    const std::string& getRequestUrl() const { return m_url; }
    void addRequestHeader(const char* line);
    void addPOSTValue(const char* key, const char* value);
    void setPOSTData(const char* data);
    void addFormFile(const char* name, const char* filePath, const char* contentType = "application/octet-stream");
    void addFormContents(const char* name, const char* value);
    void setCookieString(const char* cookie);
    void setAcceptEncoding(int code);
    void setTimeout(int seconds);
    // libcurl's connect time-out alone (the request's default is 30 s).
    void setConnectTimeout(int seconds);
    // Ends a transfer that stays below bytesPerSecond for the given seconds.
    void setLowSpeedLimit(long bytesPerSecond, long seconds);

    // Starts the transfer on a worker thread and the per-frame poll; false
    // when the request was started before.
    bool start();
    // Cancelled from Idle or InProgress; the delegate is cleared either way.
    void cancel();
    // The per-frame poll scheduled by start().
    void update(float dt) override;
    // The per-frame wait for the worker to let go after the end was reported.
    void checkCURLState(float dt);

    // Detaches every live request's Lua listener and empties the registry.
    static void detachAllLuaListeners();

    int getState() const { return m_state.load(std::memory_order_acquire); }
    int getCURLState() const { return m_curlState.load(std::memory_order_acquire); }
    // 0 until the transfer has ended.
    int getResponseStatusCode() const { return m_responseCode.load(std::memory_order_acquire); }
    int getErrorCode() const { return m_errorCode.load(std::memory_order_acquire); }
    std::string getErrorMessage() const;
    // The body received so far up to its first NUL byte.
    std::string getResponseString() const;
    std::string getResponseHeadersString() const;
    std::vector<std::string> getResponseHeaders() const;
    std::string getCookieString() const;
    unsigned int getResponseDataLength() const { return m_body.length(); }
    // The body received so far, byte for byte.
    std::string copyResponseBody() const;
    // A malloc'd copy of the body that the caller frees (null when empty).
    unsigned char* getResponseData() const;
    // Writes the body to the file; the bytes written (0 when it cannot be opened).
    size_t saveResponseData(const char* path) const;
    CCHTTPRequestDelegate* getDelegate() const { return m_delegate; }
    int getListener() const { return m_listener; }
    // Forgets the Lua listener (releasing its handler) so no script call follows.
    void releaseListener();

 protected:
    // Appends body bytes; answers the count consumed (less aborts the transfer).
    virtual size_t onWriteData(const void* bytes, size_t count);
    virtual size_t onWriteHeader(const void* bytes, size_t count);
    // For a subclass that keeps the body elsewhere: counts the bytes as
    // received, so the per-frame poll still reports progress.
    void addReceivedLength(size_t count);
    // The transfer's handle, for libcurl queries on the request thread
    // during the transfer (null before init and after the end).
    CURL* curlHandle() const { return m_curl; }

 private:
    static std::set<CCHTTPRequest*>& liveRequests();
    static size_t writeDataThunk(char* bytes, size_t size, size_t count, void* request);
    static size_t writeHeaderThunk(char* bytes, size_t size, size_t count, void* request);
    static int progressThunk(void* request, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    void runTransfer();
    void endWithoutTransfer(const std::string& why);
    std::string buildPostBody() const;
    void reportEnd();
    void callListener(int endState);

    std::string m_url;
    CURL* m_curl = nullptr;
    CCHTTPRequestDelegate* m_delegate = nullptr;
    int m_listener = 0;
    std::atomic<int> m_curlState{kCCHTTPRequestCURLStateIdle};
    curl_mime* m_form = nullptr;
    std::atomic<int> m_state{kCCHTTPRequestStateIdle};
    std::atomic<int> m_errorCode{0};
    std::string m_errorMessage;
    std::map<std::string, std::string> m_postFields;
    std::vector<std::string> m_requestHeaders;
    std::atomic<int> m_responseCode{0};
    // Guards the texts the worker adds (header lines, error message, cookies).
    mutable std::mutex m_responseMutex;
    std::vector<std::string> m_responseHeaders;
    ResponseBody m_body;
    unsigned int m_reportedLength = 0;
    std::string m_responseCookies;
    bool m_started = false;
    // Main thread only: a cancel that took while the transfer ran. The end is
    // then reported as a cancellation even when the worker has already
    // stored its own final state (Failed, error 42) by the time of the poll.
    bool m_cancelledWhileRunning = false;
};
