// CCHTTPRequest against the loopback peer: one table of request cases
// (methods, bodies, forms, headers, cookies, redirects, encodings, errors,
// time-outs, HTTPS), then the lifecycle cases: cancel, progress polls and
// the worker letting go of the request.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "CCFileUtils.h"
#include "CCHTTPRequest.h"
#include "NetFrameLoop.h"
#include "NetTestSupport.h"
#include "NoSpareThreads.h"
#include "RefusingPort.h"

using namespace cocos2d;

namespace {

// Records what the request tells its native delegate.
struct RecordingDelegate : CCHTTPRequestDelegate {
    int progress = 0;
    int finished = 0;
    int failed = 0;
    void onProgress(CCHTTPRequest*) override { ++progress; }
    void onFinished(CCHTTPRequest*) override { ++finished; }
    void onFailed(CCHTTPRequest*) override { ++failed; }
    // True once either end callback came. The counters are numbers and not flags so that a test
    // can also tell an end reported twice from one reported once.
    bool ended() const { return finished + failed > 0; }
};

// gtest builds a new fixture object for each test, so what is costly to make (the scratch folder
// and the peers) is static and made once for the suite, while the request under test belongs to
// the single fixture.
class HttpRequestTest : public ::testing::Test {
 protected:
    // The order matters: the folder comes first, then the certificate written into it, then the
    // TLS peer that is given the certificate and key paths. If no certificate can be made,
    // s_tlsPeer stays null and the other tests still run on the plain peer.
    static void SetUpTestSuite() {
        s_folder = new ScratchFolder();
        s_peer = new HttpPeer();
        if (makeSelfSignedCertificate(s_folder->path()))
            s_tlsPeer = new HttpPeer({"--cert", *s_folder / "cert.pem", "--key", *s_folder / "key.pem"});
        // The CA bundle is found on the resource search path.
        CCFileUtils::sharedFileUtils()->addSearchPath(s_folder->path().c_str());
    }
    // The peers go before the folder, because the TLS peer was given files in it. Deleting a null
    // s_tlsPeer does nothing. The pointers are cleared because a repeated run sets up again, and
    // s_tlsPeer is assigned only when a certificate was made; an old value would then point to a
    // deleted peer.
    static void TearDownTestSuite() {
        delete s_tlsPeer;
        delete s_peer;
        delete s_folder;
        s_tlsPeer = s_peer = nullptr;
        s_folder = nullptr;
    }

    // Starts the request, ticks until the delegate heard the end and the
    // worker let go; the request is retained here for the checks.
    CCHTTPRequest* run(CCHTTPRequest* request, RecordingDelegate& delegate) {
        // This reference is the one m_held gives back. It must be taken before the first tick,
        // since the new request is otherwise owned by the autorelease pool, which a tick empties.
        request->retain();
        // Takes over the reference without adding one, and releases the request held before, if
        // there is one.
        m_held.reset(request);
        EXPECT_TRUE(request->start());
        // All three conditions are needed: the callback may come while the worker still has its
        // reference. A count of 1 means that m_held's reference is the last one, with those of the
        // pool and the worker gone.
        EXPECT_TRUE(tickUntil([&] {
            return delegate.ended() && request->getCURLState() == kCCHTTPRequestCURLStateClosed &&
                   request->retainCount() == 1;
        }));
        // Borrowed: the request stays owned by m_held, so the caller must not release it.
        return request;
    }

    // A reference-counted object is given up with release() and not with delete, which would free
    // it under any other holder.
    struct Releaser {
        void operator()(CCObject* object) const { object->release(); }
    };
    // Holds one reference until the next reset or the end of the fixture, so the tests can still
    // read the results after the worker has let go.
    std::unique_ptr<CCHTTPRequest, Releaser> m_held;

    static ScratchFolder* s_folder;
    static HttpPeer* s_peer;
    // Null when no certificate could be made; tests that use it must check this first.
    static HttpPeer* s_tlsPeer;
};

ScratchFolder* HttpRequestTest::s_folder = nullptr;
HttpPeer* HttpRequestTest::s_peer = nullptr;
HttpPeer* HttpRequestTest::s_tlsPeer = nullptr;

// One row of the table: configure runs between creation and start, check runs after the request
// has ended and the common expectations were compared.
struct RequestCase {
    const char* name;
    std::string path;  // on the plain peer
    // The method given at creation, not necessarily the one sent: a row created with GET goes out
    // as POST once fields are added.
    int method;
    std::function<void(CCHTTPRequest*)> configure;
    bool completes;
    // Compared only when completes is true, so in the rows that fail (too many redirects,
    // time-out) the number has no effect.
    int status;
    std::function<void(CCHTTPRequest*)> check;
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(HttpRequestTest, RequestCases) {
    ASSERT_TRUE(s_peer->started());
    const std::string formFile = *s_folder / "form.txt";
    // Must be written before the table runs, as the multipart row uploads it. That row looks for
    // both its content and its base name.
    writeWholeFile(formFile, "file contents\n");
    const auto none = [](CCHTTPRequest*) {};
    const RequestCase cases[] = {
        {"get", "/data?size=100000", kCCHTTPRequestMethodGET, none, true, 200,
         [](CCHTTPRequest* r) {
             EXPECT_EQ(r->getResponseDataLength(), 100000u);
             EXPECT_EQ(r->copyResponseBody(), peerPattern(0, 100000));
             EXPECT_EQ(r->getErrorMessage(), "");
         }},
        {"404 is no failure", "/status?code=404", kCCHTTPRequestMethodGET, none, true, 404,
         [](CCHTTPRequest* r) { EXPECT_EQ(r->getResponseString(), "status 404 body"); }},
        {"redirect followed", "/redirect?to=/data%3Fsize%3D5", kCCHTTPRequestMethodGET, none, true, 200,
         [](CCHTTPRequest* r) { EXPECT_EQ(r->getResponseDataLength(), 5u); }},
        {"ten redirects in a row followed", "/hops?n=10&size=5", kCCHTTPRequestMethodGET, none, true, 200,
         [](CCHTTPRequest* r) { EXPECT_EQ(r->getResponseDataLength(), 5u); }},
        {"an eleventh redirect fails the request", "/hops?n=11&size=5", kCCHTTPRequestMethodGET, none, false, 0,
         [](CCHTTPRequest* r) {
             // The limit lies between this row and the one before: 10 hops are followed to the
             // 5-byte body, the 11th ends the request with libcurl's own code and text.
             EXPECT_EQ(r->getErrorCode(), CURLE_TOO_MANY_REDIRECTS);
             EXPECT_EQ(r->getErrorMessage(), curl_easy_strerror(CURLE_TOO_MANY_REDIRECTS));
         }},
        {"post fields in key order, escaped", "/echo", kCCHTTPRequestMethodGET,
         [](CCHTTPRequest* r) {
             // Added as b, then a, but expected as a, then b: the order of the keys counts, not
             // the order of the calls.
             r->addPOSTValue("b", "2");
             r->addPOSTValue("a", "x y");
         },
         true, 200,
         [](CCHTTPRequest* r) {
             EXPECT_TRUE(contains(r->getResponseString(), "\"method\": \"POST\""));
             // A space becomes %20 and not a plus sign, and every pair is followed by an
             // ampersand, the last one too.
             EXPECT_TRUE(contains(r->getResponseString(), "\"body\": \"a=x%20y&b=2&\""));
         }},
        {"fields replace post data", "/echo", kCCHTTPRequestMethodPOST,
         [](CCHTTPRequest* r) {
             // The raw data is set first and still does not appear: the expected body is the field
             // alone, neither joined to "raw=1" nor replaced by it.
             r->setPOSTData("raw=1");
             r->addPOSTValue("k", "v");
         },
         true, 200, [](CCHTTPRequest* r) { EXPECT_TRUE(contains(r->getResponseString(), "\"body\": \"k=v&\"")); }},
        {"post data", "/echo", kCCHTTPRequestMethodGET, [](CCHTTPRequest* r) { r->setPOSTData("raw=1&x"); }, true,
         200, [](CCHTTPRequest* r) { EXPECT_TRUE(contains(r->getResponseString(), "\"body\": \"raw=1&x\"")); }},
        {"text longer than a piece", "/echo", kCCHTTPRequestMethodGET,
         [](CCHTTPRequest* r) { r->setPOSTData(std::string(100000, 'a').c_str()); }, true, 200,
         [](CCHTTPRequest* r) {
             // The peer answers with the 100000 letters wrapped in a description of the request,
             // hence more than 100000 bytes. The text holds no zero byte, so the string and the
             // body copy must be equal.
             EXPECT_GT(r->getResponseDataLength(), 100000u);
             EXPECT_EQ(r->getResponseString(), r->copyResponseBody());
         }},
        {"post method with no body", "/echo", kCCHTTPRequestMethodPOST, none, true, 200,
         [](CCHTTPRequest* r) {
             // With neither data nor fields the request must still go out as POST, with a body of
             // length zero.
             EXPECT_TRUE(contains(r->getResponseString(), "\"method\": \"POST\""));
             EXPECT_TRUE(contains(r->getResponseString(), "\"body\": \"\""));
         }},
        {"multipart form", "/echo", kCCHTTPRequestMethodPOST,
         [formFile](CCHTTPRequest* r) {
             r->addFormContents("field", "value-1");
             r->addFormFile("upload", formFile.c_str(), "text/plain");
         },
         true, 200,
         [](CCHTTPRequest* r) {
             const std::string body = r->getResponseString();
             EXPECT_TRUE(contains(body, "multipart/form-data"));
             // The peer quotes the received body inside JSON, so a quote in the form arrives as a
             // backslash and a quote. The literal therefore escapes both, and the text searched
             // for is name=\"field\".
             EXPECT_TRUE(contains(body, "name=\\\"field\\\""));
             EXPECT_TRUE(contains(body, "value-1"));
             // The form was given the full path, but only the last part of it is sent as the
             // file's name.
             EXPECT_TRUE(contains(body, "filename=\\\"form.txt\\\""));
             EXPECT_TRUE(contains(body, "file contents"));
             EXPECT_TRUE(contains(body, "Content-Type: text/plain"));
         }},
        {"request header", "/echo", kCCHTTPRequestMethodGET,
         [](CCHTTPRequest* r) { r->addRequestHeader("X-Test: forty two"); }, true, 200,
         [](CCHTTPRequest* r) {
             EXPECT_TRUE(contains(r->getResponseString(), "\"X-Test\": \"forty two\""));
             // This row sets no user agent; the value is what a request sends by itself.
             EXPECT_TRUE(contains(r->getResponseString(), "\"User-Agent\": \"libcurl\""));
             // The headers are kept as received, with the status line first and the CR LF line
             // ends.
             EXPECT_TRUE(contains(r->getResponseHeadersString(), "HTTP/1.1 200 OK\r\n"));
         }},
        {"cookies sent", "/cookies", kCCHTTPRequestMethodGET,
         [](CCHTTPRequest* r) { r->setCookieString("a=1; b=2"); }, true, 200,
         [](CCHTTPRequest* r) { EXPECT_EQ(r->getResponseString(), "a=1; b=2"); }},
        {"cookies received", "/setcookie?session=abc", kCCHTTPRequestMethodGET, none, true, 200,
         [](CCHTTPRequest* r) {
             // Received cookies are given as lines of a cookie file, with fields parted by tabs.
             // Name and value are the last two, so the line ends in tab, "session", tab, "abc",
             // newline.
             EXPECT_TRUE(contains(r->getCookieString(), "\tsession\tabc\n"));
             EXPECT_TRUE(contains(r->getResponseHeadersString(), "Set-Cookie: session=abc"));
         }},
        {"gzip decoded", "/gzip?size=50000", kCCHTTPRequestMethodGET,
         [](CCHTTPRequest* r) { r->setAcceptEncoding(kCCHTTPRequestAcceptEncodingGzip); }, true, 200,
         [](CCHTTPRequest* r) {
             // The headers still name the encoding although the body has been decoded, so they
             // must not be used to decide whether the data needs unpacking.
             EXPECT_TRUE(contains(r->getResponseHeadersString(), "Content-Encoding: gzip"));
             EXPECT_EQ(r->copyResponseBody(), peerPattern(0, 50000));
         }},
        {"deflate decoded", "/gzip?size=5000", kCCHTTPRequestMethodGET,
         [](CCHTTPRequest* r) { r->setAcceptEncoding(kCCHTTPRequestAcceptEncodingDeflate); }, true, 200,
         [](CCHTTPRequest* r) {
             EXPECT_TRUE(contains(r->getResponseHeadersString(), "Content-Encoding: deflate"));
             EXPECT_EQ(r->getResponseDataLength(), 5000u);
         }},
        {"other encodings ask for identity", "/gzip?size=10", kCCHTTPRequestMethodGET,
         [](CCHTTPRequest* r) { r->setAcceptEncoding(7); }, true, 200,
         [](CCHTTPRequest* r) { EXPECT_TRUE(contains(r->getResponseHeadersString(), "X-Accepted: identity")); }},
        {"empty body", "/empty", kCCHTTPRequestMethodGET, none, true, 200,
         [](CCHTTPRequest* r) {
             EXPECT_EQ(r->getResponseString(), "");
             EXPECT_EQ(r->getResponseDataLength(), 0u);
             // An empty body gives a null pointer and not an empty buffer, so callers must test
             // for it.
             EXPECT_EQ(r->getResponseData(), nullptr);
         }},
        {"nul bytes kept in the data", "/data?size=300", kCCHTTPRequestMethodGET, none, true, 200,
         [](CCHTTPRequest* r) {
             EXPECT_EQ(r->getResponseString(), "");  // the pattern starts with a zero byte
             // The length counts the zero bytes too. The pattern starts with one, so the string is
             // empty while all 300 bytes are there; binary bodies must be read by length.
             EXPECT_EQ(r->getResponseDataLength(), 300u);
         }},
        {"time-out", "/drip?size=100&ms=300", kCCHTTPRequestMethodGET, [](CCHTTPRequest* r) { r->setTimeout(1); },
         false, 200,
         [](CCHTTPRequest* r) {
             EXPECT_EQ(r->getErrorCode(), CURLE_OPERATION_TIMEDOUT);
             EXPECT_NE(r->getErrorMessage(), "");
         }},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new delegate for each row, so its counters start at zero and speak of this request
        // alone.
        RecordingDelegate delegate;
        CCHTTPRequest* request = CCHTTPRequest::createWithUrl(&delegate, s_peer->url(c.path).c_str(), c.method);
        c.configure(request);
        run(request, delegate);
        // Exactly one of the two callbacks must have come, exactly once. A 404 counts as
        // completed: the peer did answer.
        EXPECT_EQ(delegate.finished, c.completes ? 1 : 0);
        EXPECT_EQ(delegate.failed, c.completes ? 0 : 1);
        EXPECT_EQ(request->getState(), c.completes ? kCCHTTPRequestStateCompleted : kCCHTTPRequestStateFailed);
        if (c.completes) {
            EXPECT_EQ(request->getResponseStatusCode(), c.status);
        }
        c.check(request);
        // Releases the request while its delegate still exists; the delegate goes at the end of
        // this round of the loop.
        m_held.reset();
    }
}

TEST_F(HttpRequestTest, UnreachablePeerFails) {
    RecordingDelegate delegate;
    const RefusingLoopbackPort refusing;
    CCHTTPRequest* request = CCHTTPRequest::createWithUrl(&delegate, refusing.url("/none").c_str());
    run(request, delegate);
    EXPECT_EQ(delegate.failed, 1);
    // A refused connection is reported with libcurl's own code, and the message is libcurl's text
    // for it, unchanged.
    EXPECT_EQ(request->getErrorCode(), CURLE_COULDNT_CONNECT);
    EXPECT_STREQ(request->getErrorMessage().c_str(), curl_easy_strerror(CURLE_COULDNT_CONNECT));
}

// With no thread to be had (the user's process limit reached) a request
// fails with the system's text, reported as any failure is, and the program
// goes on.
TEST_F(HttpRequestTest, RequestWithoutASpareThreadFailsWithItsText) {
    if (!mayLimitThreads()) GTEST_SKIP() << "only a privileged run can give the test's child a process limit";
    ASSERT_TRUE(s_peer->started());
    const std::string url = s_peer->url("/data?size=5");
    // The statement runs in a child process, so the thread limit ends with the child and does not
    // touch the other tests. Exit code 2 means that the limit could not be set, which the expected
    // code 0 tells apart from a real result. The pattern is matched against the child's stderr,
    // where "failed 1" shows that onFailed came exactly once. _Exit skips the static destructors
    // and the suite's tear-down, which belong to the parent.
    EXPECT_EXIT(
        {
            if (!leaveNoSpareThreads()) std::_Exit(2);
            RecordingDelegate delegate;
            CCHTTPRequest* request = CCHTTPRequest::createWithUrl(&delegate, url.c_str());
            request->retain();
            request->start();
            tickUntil([&] { return delegate.ended(); });
            std::fprintf(stderr, "failed %d: %s\n", delegate.failed, request->getErrorMessage().c_str());
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "failed 1: Unable to start the request: ");
}

TEST_F(HttpRequestTest, HttpsWithTheBundleOnTheSearchPath) {
    // Stops here if no certificate was made, before the null pointer is used below.
    ASSERT_NE(s_tlsPeer, nullptr);
    ASSERT_TRUE(s_tlsPeer->started());
    // The scheme is recognised whatever its case.
    std::string url = s_tlsPeer->url("/data?size=2000");
    // Replaces the five letters of "https" by as many, so the rest of the URL stays as it was.
    url.replace(0, 5, "HTTPS");
    RecordingDelegate delegate;
    CCHTTPRequest* request = CCHTTPRequest::createWithUrl(&delegate, url.c_str());
    run(request, delegate);
    EXPECT_EQ(delegate.finished, 1) << request->getErrorMessage();
    EXPECT_EQ(request->getResponseDataLength(), 2000u);
}

TEST_F(HttpRequestTest, HttpsPeerWithAnotherCertificateFails) {
    ScratchFolder other;
    // This folder is not added to the search path, so the bundle the request finds there holds the
    // suite's certificate and not this one.
    ASSERT_TRUE(makeSelfSignedCertificate(other.path()));
    // Declared after the folder and so destroyed before it, while the certificate files still
    // exist.
    HttpPeer stranger({"--cert", other / "cert.pem", "--key", other / "key.pem"});
    ASSERT_TRUE(stranger.started());
    RecordingDelegate delegate;
    CCHTTPRequest* request = CCHTTPRequest::createWithUrl(&delegate, stranger.url("/empty").c_str());
    run(request, delegate);
    EXPECT_EQ(delegate.failed, 1);
    // Shows that the peer's certificate is really checked: without that check the request would
    // finish like the one in the test above.
    EXPECT_EQ(request->getErrorCode(), CURLE_PEER_FAILED_VERIFICATION);
}

TEST_F(HttpRequestTest, CancelDuringTransferAbortsAndLetsGo) {
    RecordingDelegate delegate;
    CCHTTPRequest* request = CCHTTPRequest::createWithUrl(&delegate, s_peer->url("/drip?size=200&ms=20").c_str());
    request->retain();
    // run() cannot be used here, as it waits for the end, and the cancel has to fall in the middle
    // of the transfer.
    m_held.reset(request);
    ASSERT_TRUE(request->start());
    // A first byte proves that the transfer is under way, so the cancel below meets a running
    // worker and not one still connecting.
    ASSERT_TRUE(tickUntil([&] { return request->getResponseDataLength() > 0; }));
    request->cancel();
    // The state changes at once, before the worker has stopped; the wait below is for the worker.
    EXPECT_EQ(request->getState(), kCCHTTPRequestStateCancelled);
    EXPECT_EQ(request->getDelegate(), nullptr);
    // Waits on the reference count because the delegate was cleared: waiting for delegate.ended()
    // would run until the time limit.
    ASSERT_TRUE(tickUntil([&] { return request->retainCount() == 1; }));
    // Once the worker has stopped, the cancelled transfer ends Failed.
    EXPECT_EQ(request->getState(), kCCHTTPRequestStateFailed);
    EXPECT_EQ(request->getCURLState(), kCCHTTPRequestCURLStateClosed);
    EXPECT_EQ(request->getErrorCode(), CURLE_ABORTED_BY_CALLBACK);
    EXPECT_FALSE(delegate.ended());  // the cleared delegate hears nothing
    // Fewer than the 200 bytes asked for: the transfer was really cut off and did not just run to
    // its end unheard.
    EXPECT_LT(request->getResponseDataLength(), 200u);
}

TEST_F(HttpRequestTest, CancelBeforeStartStillRunsAndCancelAfterEndChangesNothing) {
    RecordingDelegate delegate;
    CCHTTPRequest* request = CCHTTPRequest::createWithUrl(&delegate, s_peer->url("/data?size=10").c_str());
    request->cancel();
    EXPECT_EQ(request->getState(), kCCHTTPRequestStateCancelled);
    // cancel() clears the delegate, so it has to be named again; otherwise run() would wait for a
    // callback that cannot come.
    request->initWithDelegate(&delegate, s_peer->url("/data?size=10").c_str(), kCCHTTPRequestMethodGET);
    run(request, delegate);
    EXPECT_EQ(delegate.finished, 1);
    request->cancel();
    // A late cancel must not turn a completed request into a cancelled one, so callers need not
    // check the state first.
    EXPECT_EQ(request->getState(), kCCHTTPRequestStateCompleted);
    EXPECT_FALSE(request->start());  // started at most once
}

// The peer holds the transfer after its first byte until the test has seen
// progress, then sends the others a while apart.
TEST_F(HttpRequestTest, ProgressOnlyWhenBytesArrived) {
    static int runs = 0;  // a gate of its own for every run (--gtest_repeat)
    const std::string gate = "progress" + std::to_string(++runs);
    RecordingDelegate delegate;
    CCHTTPRequest* request =
        CCHTTPRequest::createWithUrl(&delegate, s_peer->url("/gated?size=6&ms=60&gate=" + gate).c_str());
    request->retain();
    m_held.reset(request);
    ASSERT_TRUE(request->start());
    EXPECT_TRUE(tickUntil([&] { return delegate.progress > 0; }));
    EXPECT_EQ(delegate.progress, 1) << "one byte arrived, told once";
    // The gate is still closed, so the first of the six bytes is all that can have come.
    EXPECT_EQ(request->getResponseDataLength(), 1u);
    EXPECT_EQ(httpGetText(s_peer->url("/open?gate=" + gate)), "open");
    // The same wait as in run(), written out because the gate had to be opened between the start
    // and the end.
    EXPECT_TRUE(tickUntil([&] {
        return delegate.ended() && request->getCURLState() == kCCHTTPRequestCURLStateClosed &&
               request->retainCount() == 1;
    }));
    EXPECT_EQ(delegate.finished, 1);
    // Six bytes can give six calls at most. Bytes that arrive between two polls are told together,
    // so fewer calls are right too.
    EXPECT_LE(delegate.progress, 6);
}

// 100,000 bytes: the body is kept in several pieces, which every copy joins.
TEST_F(HttpRequestTest, SaveResponseData) {
    RecordingDelegate delegate;
    CCHTTPRequest* request = CCHTTPRequest::createWithUrl(&delegate, s_peer->url("/data?size=100000").c_str());
    run(request, delegate);
    // The answer is the number of bytes written, which must be the whole body, not just its first
    // piece.
    EXPECT_EQ(request->saveResponseData((*s_folder / "saved.bin").c_str()), 100000u);
    EXPECT_EQ(readWholeFile(*s_folder / "saved.bin"), peerPattern(0, 100000));
    unsigned char* copy = request->getResponseData();
    ASSERT_NE(copy, nullptr);
    // The length is given explicitly because the pattern starts with a zero byte, at which a plain
    // C string would end.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy), 100000), peerPattern(0, 100000));
    // The copy belongs to the caller and is given back with free(), not with delete.
    std::free(copy);
    // The folders on the way to the file are not created, and a file that cannot be written is
    // answered with 0.
    EXPECT_EQ(request->saveResponseData((*s_folder / "no/such/folder/x").c_str()), 0u);
}

TEST_F(HttpRequestTest, RegistryTracksLiveRequests) {
    // A request created and dropped before it starts is simply freed with
    // the pool; the module switch's detach on an empty registry is harmless.
    CCHTTPRequest::createWithUrlLua(0, s_peer->url("/empty").c_str());
    // The tick empties the autorelease pool and with it frees the request, which nothing retained.
    tickOnce();
    CCHTTPRequest::detachAllLuaListeners();
    // Not retained, so the pointer is good only until the next tick; the checks below therefore
    // run without one.
    CCHTTPRequest* request = CCHTTPRequest::createWithUrl(nullptr, "http://x");
    EXPECT_EQ(request->getRequestUrl(), "http://x");
    request->setRequestUrl("http://y");
    EXPECT_EQ(request->getRequestUrl(), "http://y");
    CCHTTPRequest::detachAllLuaListeners();
    // This request was created without a script listener, and detaching still sets the marker on
    // it.
    EXPECT_EQ(request->getListener(), CCHTTPRequest::kDetachedListener);
    // Frees the request with the pool; it must not be touched after this.
    tickOnce();
}

}  // namespace
