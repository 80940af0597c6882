// HttpDownloadNode against the loopback peer: downloads into memory and into
// files with their size and MD5 checks and failure texts (one table), the
// interrupted download resumed through its 36-byte ".info" side file, a
// server that ignores ranges, stopping, and unzipping after a download.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "CCNode.h"
#include "HttpDownloadNode.h"
#include "Md5Digest.h"
#include "NetFrameLoop.h"
#include "NetTestSupport.h"
#include "NoSpareThreads.h"

using namespace cocos2d;

namespace {

// Drives HttpDownloadNode through whole downloads and judges them by the messages it delivers and
// the files it leaves. The suite shares one peer process and one folder of archives, while each
// test has its own scene and scratch folder. A test puts a node under the running scene and ticks
// the engine; the messages reach a Recorder, which keeps them in order as Event values. The last
// event tells success or failure, and the earlier ones carry the announced size and the progress.
// After each test the fixture ticks until the peer is idle, and only then takes the scene down.
struct Event {
    int type;
    std::string payload;
    // Tells a null payload from one of zero length, which both leave the string empty.
    bool hasPayload;
    uint32_t number() const {
        uint32_t value = 0;
        // Size and progress messages carry a four-byte integer in the machine's byte order; a
        // payload of another length reads as 0.
        if (payload.size() == 4) std::memcpy(&value, payload.data(), 4);
        return value;
    }
};

// The native receiver: records every message the node delivers.
class Recorder : public CCObject {
 public:
    void onMessage(int type, const void* payload, int size) {
        // The bytes are copied because the events are examined long after this call has returned.
        // The explicit size keeps zero bytes inside a body.
        events.push_back({type, payload ? std::string(static_cast<const char*>(payload), size) : std::string(),
                          payload != nullptr});
    }
    bool ended() const {
        // Only the last event counts, and back() needs a list that is not empty.
        return !events.empty() &&
               (events.back().type == kHttpDownloadFailed || events.back().type == kHttpDownloadSucceeded);
    }
    std::vector<uint32_t> progress() const {
        std::vector<uint32_t> values;
        for (const Event& e : events)
            if (e.type == kHttpDownloadProgress) values.push_back(e.number());
        return values;
    }
    int count(int type) const {
        int n = 0;
        for (const Event& e : events) n += e.type == type;
        return n;
    }
    std::vector<Event> events;
};

class DownloadTest : public ::testing::Test {
 protected:
    static void SetUpTestSuite() {
        // The order matters: the script fills the folder with archives, and the peer is then
        // started with that folder as its root.
        s_files = new ScratchFolder();
        ASSERT_EQ(runProgram({"python3", sourcePath("tests/net/peer/make_zips.py"), s_files->path(), "1"}), 0);
        s_peer = new HttpPeer({"--root", s_files->path()});
    }
    static void TearDownTestSuite() {
        // The peer goes first, since it serves files out of the folder; its destructor waits for
        // the process to end.
        delete s_peer;
        delete s_files;
        s_peer = nullptr;
        s_files = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(s_peer->started());
        m_scene = CCNode::create();
        // create() hands back an autoreleased node, and every tick drains the pool. Without this
        // reference the scene would be gone after the first tick; TearDown gives it back.
        m_scene->retain();
        m_scene->onEnter();  // a running scene, so the node's update is not paused
    }
    void TearDown() override {
        // No worker may still be talking to the peer when the next test starts.
        EXPECT_TRUE(tickUntil([] { return s_peer->idle(); }));
        m_scene->onExit();
        m_scene->release();
        // One more tick drains the pool, so objects autoreleased by this test do not reach the
        // next one.
        tickOnce();
    }

    // Starts a download under the running scene and ticks until its last message.
    HttpDownloadNode* download(Recorder& recorder, const std::string& url, const std::string& savePath,
                               unsigned int size = 0, const std::string& md5 = "", const std::string& unzip = "",
                               bool noProgress = false) {
        HttpDownloadNode* node = HttpDownloadNode::create(
            url.c_str(), &recorder, (HttpDownloadNode::SEL_DownloadMessage)(&Recorder::onMessage),
            savePath.c_str(), size, md5.c_str(), unzip.c_str(), noProgress);
        // This must come before the first tick: from then on the scene's reference is what keeps
        // the node alive, and the scene's scheduler updates are what deliver its messages.
        m_scene->addChild(node);
        EXPECT_TRUE(tickUntil([&] { return recorder.ended(); }));
        return node;
    }

    // Answers an empty string for a success and for a download still running, so comparing it with
    // an expected text also proves that the download failed.
    std::string failure(const Recorder& recorder) {
        return recorder.ended() && recorder.events.back().type == kHttpDownloadFailed ? recorder.events.back().payload
                                                                                         : "";
    }

    CCNode* m_scene = nullptr;
    ScratchFolder m_scratch;
    static ScratchFolder* s_files;
    static HttpPeer* s_peer;
};

ScratchFolder* DownloadTest::s_files = nullptr;
HttpPeer* DownloadTest::s_peer = nullptr;

// One row of the table. With toFile false the save path is empty and the body arrives as the
// payload of the success message. A size of 0 asks for no size check, and 0xFFFFFFFF makes the
// node ask the server for the size first. A null check means that the outcome alone is judged.
struct DownloadCase {
    const char* name;
    std::string path;
    bool toFile;
    unsigned int size;
    std::string md5;
    std::string failure;  // empty: succeeds; "<url>" and "<file>" are filled in
    std::function<void(const Recorder&, const std::string& file)> check;
};

TEST_F(DownloadTest, DownloadCases) {
    // The pattern depends only on the position, so the shorter bodies in the table are compared
    // with prefixes of this one string.
    const std::string data = peerPattern(0, 150000);
    const std::string md5 = md5HexOfBytes(data.data(), data.size());
    // The row that uses this expects success, so the digest comparison must not depend on letter
    // case.
    std::string upperMd5 = md5;
    for (char& c : upperMd5) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string emptyMd5 = "d41d8cd98f00b204e9800998ecf8427e";
    const auto noInfo = [](const Recorder&, const std::string& file) { EXPECT_FALSE(fileExists(file + ".info")); };
    const DownloadCase cases[] = {
        {"memory", "/data?size=150000", false, 0, md5, "",
         [&](const Recorder& r, const std::string&) {
             // The success message comes last and holds the whole body. The size comes first and
             // once, and the final progress value equals it.
             EXPECT_EQ(r.events.back().payload, data);
             ASSERT_EQ(r.count(kHttpDownloadSize), 1);
             EXPECT_EQ(r.events.front().type, kHttpDownloadSize);
             EXPECT_EQ(r.events.front().number(), 150000u);
             EXPECT_EQ(r.progress().back(), 150000u);
         }},
        {"memory, empty body", "/empty", false, 0, "", "",
         [](const Recorder& r, const std::string&) { EXPECT_FALSE(r.events.back().hasPayload); }},
        {"memory, no announced length", "/nolength?size=70000", false, 0, "", "",
         [&](const Recorder& r, const std::string&) {
             // With no length announced there is nothing to report as a size, yet the transfer
             // still counts as complete.
             EXPECT_EQ(r.count(kHttpDownloadSize), 0);
             EXPECT_EQ(r.events.back().payload, data.substr(0, 70000));
         }},
        {"file, no size: no probe, no side file", "/data?size=150000", true, 0, "", "",
         [&](const Recorder& r, const std::string& file) {
             EXPECT_EQ(readWholeFile(file), data);
             EXPECT_FALSE(fileExists(file + ".info"));
         }},
        {"file, size from the server", "/data?size=150000", true, 0xFFFFFFFFu, upperMd5, "", noInfo},
        {"file, exact size and md5", "/data?size=150000", true, 150000, md5, "", noInfo},
        {"size mismatch", "/data?size=1000", true, 1234, "",
         "Check error: size mismatch, 1000 downloaded but 1234 required for <url>",
         [](const Recorder&, const std::string& file) { EXPECT_EQ(readWholeFile(file).size(), 1000u); }},
        {"md5 mismatch", "/data?size=150000", true, 0, emptyMd5,
         "Check error: MD5 mismatch, " + md5 + " downloaded but " + emptyMd5 + " required for <url>", noInfo},
        {"empty file checked against its md5", "/empty", true, 0, md5,
         "Check error: MD5 mismatch, " + emptyMd5 + " downloaded but " + md5 + " required for <url>", nullptr},
        {"empty file with the empty md5", "/empty", true, 0, emptyMd5, "", nullptr},
        {"error status is no download", "/status?code=404", true, 0, "", "Network error: Unable to download: <url>",
         [](const Recorder&, const std::string& file) { EXPECT_EQ(readWholeFile(file), ""); }},
        {"error status of the probe", "/status?code=500", true, 0xFFFFFFFFu, "",
         "Network error: Unable to get size via http: <url>]", nullptr},
        {"memory, error status", "/status?code=403", false, 0, "", "Network error: Unable to download: <url>",
         nullptr},
        {"ten redirects in a row followed", "/hops?n=10&size=1000", false, 0, "", "",
         [&](const Recorder& r, const std::string&) { EXPECT_EQ(r.events.back().payload, data.substr(0, 1000)); }},
        {"an eleventh redirect fails the download", "/hops?n=11&size=1000", false, 0, "",
         "Network error: Unable to download: <url>", nullptr},
        {"file cannot be opened", "/data?size=10", true, 0, "", "File error: Unable to open file to save: <file>",
         nullptr},
    };
    // Each file row gets a path of its own (file0, file1 and so on), so a partial file or side
    // file from one row cannot turn the next into a resumed download.
    int index = 0;
    for (const DownloadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        const std::string url = s_peer->url(c.path);
        std::string file = c.toFile ? m_scratch / ("file" + std::to_string(index++)) : "";
        // The folders on this path do not exist, so opening the file fails before anything can be
        // saved.
        if (c.failure.find("<file>") != std::string::npos) file = m_scratch / "missing/folder/file";
        download(recorder, url, file, c.size, c.md5);
        EXPECT_EQ(m_scene->getChildrenCount(), 0u);  // the node left the scene after its last message
        std::string expected = c.failure;
        if (size_t at = expected.find("<url>"); at != std::string::npos) expected.replace(at, 5, url);
        if (size_t at = expected.find("<file>"); at != std::string::npos) expected.replace(at, 6, file);
        if (expected.empty()) {
            // The failure text is printed with a mismatch, so the log shows why a download went
            // wrong.
            EXPECT_EQ(recorder.events.back().type, kHttpDownloadSucceeded) << failure(recorder);
        } else {
            EXPECT_EQ(failure(recorder), expected);
        }
        if (c.check) c.check(recorder, file);
        tickOnce();
    }
}

// With no thread to be had (the user's process limit reached) a download
// fails with the system's text, delivered as any failure is, and the
// program goes on.
TEST_F(DownloadTest, DownloadWithoutASpareThreadFailsWithItsText) {
    if (!mayLimitThreads()) GTEST_SKIP() << "only a privileged run can give the test's child a process limit";
    const std::string url = s_peer->url("/data?size=5");
    // The block runs in a child process, so the limit does not touch the other tests. Exit code 2
    // marks a limit that could not be set and fails the test. The address is replaced by "<url>"
    // because its port varies, and the system's own wording after the colon is left open.
    EXPECT_EXIT(
        {
            if (!leaveNoSpareThreads()) std::_Exit(2);
            Recorder recorder;
            download(recorder, url, "");
            const std::string start = "Network error: Unable to start the download of " + url;
            std::string text = failure(recorder);
            if (text.compare(0, start.size(), start) == 0) text = "<url>" + text.substr(start.size());
            std::fprintf(stderr, "failed: %s\n", text.c_str());
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "failed: <url>: ");
}

TEST_F(DownloadTest, NoProgressFlagPostsNoProgress) {
    Recorder recorder;
    download(recorder, s_peer->url("/data?size=50000"), "", 0, "", "", true);
    // The flag silences only the progress messages; the body must still arrive whole.
    EXPECT_EQ(recorder.count(kHttpDownloadProgress), 0);
    EXPECT_EQ(recorder.events.back().payload.size(), 50000u);
}

TEST_F(DownloadTest, InterruptedDownloadResumesFromThePartialFile) {
    const unsigned int total = 300000;
    const std::string data = peerPattern(0, total);
    const std::string md5 = md5HexOfBytes(data.data(), data.size());
    // The peer breaks off the first request after 100000 bytes and serves the second. Both
    // downloads must use this same address, file, size and digest, or the second would not count
    // as a continuation.
    const std::string url = s_peer->url("/flaky/resume?size=300000&fails=1&after=100000");
    const std::string file = m_scratch / "resume.bin";

    Recorder first;
    download(first, url, file, total, md5);
    EXPECT_EQ(failure(first), "Network error: Unable to download: " + url);
    EXPECT_EQ(readWholeFile(file), data.substr(0, 100000));
    // The side file: the md5 text, then the size as four little-endian bytes.
    const std::string record = readWholeFile(file + ".info");
    ASSERT_EQ(record.size(), 36u);
    EXPECT_EQ(record.substr(0, 32), md5);
    // 300000 is 0x000493E0, lowest byte first. The explicit length 4 is needed because the literal
    // holds a zero byte.
    EXPECT_EQ(record.substr(32), std::string("\xE0\x93\x04\x00", 4));

    Recorder second;
    download(second, url, file, total, md5);
    EXPECT_EQ(second.events.back().type, kHttpDownloadSucceeded) << failure(second);
    ASSERT_FALSE(second.progress().empty());
    // Progress counts the bytes already on disk: the first value lies above 100000, where a
    // restart would begin near zero.
    EXPECT_GT(second.progress().front(), 100000u);
    EXPECT_EQ(second.progress().back(), total);
    ASSERT_EQ(second.count(kHttpDownloadSize), 1);
    // The announced size is that of the whole file, not the 200000 bytes still to come.
    EXPECT_EQ(second.events.front().number(), total);
    EXPECT_EQ(readWholeFile(file), data);
    EXPECT_FALSE(fileExists(file + ".info"));
}

TEST_F(DownloadTest, SideFileThatDoesNotMatchRestartsTheDownload) {
    const std::string data = peerPattern(0, 200000);
    const std::string md5 = md5HexOfBytes(data.data(), data.size());
    struct Case {
        const char* name;
        std::string record;
        std::string md5;
    };
    std::string sizeField("\x40\x0D\x03\x00", 4);  // 200000
    const Case cases[] = {
        {"another md5", std::string(32, 'f') + sizeField, md5},
        {"short record", md5 + sizeField.substr(0, 3), md5},
        {"another size", md5 + std::string("\x41\x0D\x03\x00", 4), md5},
        {"md5 not 32 characters long", std::string(36, '\0'), "abc"},
    };
    // The rows share one path, so both files are written anew each time; what the previous row
    // left behind has no influence.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = m_scratch / "restart.bin";
        // The filler differs from the served pattern, so keeping even the start of the old file
        // would show in the final comparison.
        writeWholeFile(file, std::string(50000, 'x'));
        writeWholeFile(file + ".info", c.record);
        Recorder recorder;
        download(recorder, s_peer->url("/data?size=200000"), file, 200000, c.md5);
        // The last row's digest "abc" can match no file, so its download must run to the end and
        // then fail the check. The other rows differ only in the record and must succeed.
        if (c.md5 == md5) {
            EXPECT_EQ(recorder.events.back().type, kHttpDownloadSucceeded) << failure(recorder);
        } else {
            EXPECT_NE(failure(recorder).find("MD5 mismatch"), std::string::npos);
        }
        EXPECT_EQ(readWholeFile(file), data);  // written from scratch, not appended
    }
}

TEST_F(DownloadTest, ServerIgnoringTheRangeDropsThePartialFile) {
    const std::string url = s_peer->url("/norange?size=80000");
    const std::string file = m_scratch / "norange.bin";
    // The first 30000 bytes are right, so only the server's refusal to continue from there can
    // make this download fail.
    writeWholeFile(file, peerPattern(0, 30000));
    writeWholeFile(file + ".info", std::string(32, '\0') + std::string("\x80\x38\x01\x00", 4));
    Recorder first;
    download(first, url, file, 80000);
    EXPECT_EQ(failure(first), "Network error: Unable to resume: " + url);
    EXPECT_FALSE(fileExists(file));
    // The record alone must not cause a resume: with the partial file gone, the second download
    // starts at byte 0 and gets all 80000 bytes.
    EXPECT_TRUE(fileExists(file + ".info"));
    Recorder second;
    download(second, url, file, 80000);
    EXPECT_EQ(second.events.back().type, kHttpDownloadSucceeded) << failure(second);
    EXPECT_EQ(readWholeFile(file), peerPattern(0, 80000));
}

// The peer holds each transfer after its first byte until the test opens
// its gate, so the stop or destruction always comes while it runs.
std::string heldTransfer(const std::string& gate) {
    static int runs = 0;  // a gate of its own for every run (--gtest_repeat)
    return "/gated?size=400&ms=10&gate=" + gate + std::to_string(++runs);
}

TEST_F(DownloadTest, StopEndsDeliveryAndKeepsThePartialFile) {
    Recorder recorder;
    const std::string file = m_scratch / "stopped.bin";
    const std::string held = heldTransfer("stop");
    HttpDownloadNode* node = HttpDownloadNode::create(
        s_peer->url(held).c_str(), &recorder,
        (HttpDownloadNode::SEL_DownloadMessage)(&Recorder::onMessage), file.c_str(), 400, "", "", false);
    m_scene->addChild(node);
    // A progress message proves that the worker is in the middle of the transfer, with the rest
    // held back by the gate.
    ASSERT_TRUE(tickUntil([&] { return recorder.count(kHttpDownloadProgress) > 0; }));
    // stop() takes the node out of the scene and with it the scene's reference; this one keeps the
    // node valid for the check of its parent.
    node->retain();
    node->stop();
    EXPECT_EQ(node->getParent(), nullptr);
    // The gate's name is what follows the last '=' in the path, such as "stop1". Opening it only
    // now makes the remaining bytes arrive after the stop.
    EXPECT_EQ(httpGetText(s_peer->url("/open?gate=" + held.substr(held.rfind('=') + 1))), "open");
    // No tick has run since the stop, so a message still waiting for delivery would raise the
    // count during the ticks below.
    const size_t delivered = recorder.events.size();
    EXPECT_TRUE(tickUntil([] { return s_peer->idle(); }));
    for (int i = 0; i < 5; ++i) tickOnce();
    EXPECT_EQ(recorder.events.size(), delivered);
    EXPECT_TRUE(fileExists(file));
    // A complete record beside the partial file is what a later download needs in order to resume.
    EXPECT_EQ(readWholeFile(file + ".info").size(), 36u);
    EXPECT_LT(readWholeFile(file).size(), 400u);
    node->release();
}

TEST_F(DownloadTest, DestroyingARunningNodeLeavesTheWorkerHarmless) {
    Recorder recorder;
    const std::string held = heldTransfer("destroy");
    HttpDownloadNode* node = HttpDownloadNode::create(
        s_peer->url(held).c_str(), &recorder,
        (HttpDownloadNode::SEL_DownloadMessage)(&Recorder::onMessage), "", 0, "", "", false);
    m_scene->addChild(node);
    ASSERT_TRUE(tickUntil([&] { return recorder.count(kHttpDownloadProgress) > 0; }));
    m_scene->removeAllChildrenWithCleanup(true);  // the last reference: the node is destroyed
    tickOnce();
    // The worker now receives data for a node that no longer exists. TearDown keeps ticking until
    // the peer is idle, by which time the recorder is gone too, so a late delivery would reach
    // freed memory.
    EXPECT_EQ(httpGetText(s_peer->url("/open?gate=" + held.substr(held.rfind('=') + 1))), "open");
}

TEST_F(DownloadTest, UnzipAfterDownloadAndUnzipOnly) {
    const std::string reference = m_scratch / "reference";
    // The unzip tool supplies the expected tree, so the node's extraction is compared with an
    // independent one.
    ASSERT_EQ(runProgram({"unzip", "-q", *s_files / "tree.zip", "-d", reference}), 0);

    Recorder downloaded;
    const std::string zip = m_scratch / "tree.zip";
    download(downloaded, s_peer->url("/file?name=tree.zip"), zip, 0, "", m_scratch / "after-download");
    EXPECT_EQ(downloaded.events.back().type, kHttpDownloadSucceeded) << failure(downloaded);
    EXPECT_EQ(treeOf(m_scratch / "after-download"), treeOf(reference));
    EXPECT_FALSE(fileExists(zip));  // the downloaded archive is removed

    Recorder only;
    const std::string kept = *s_files / "tree.zip";
    // With an empty address nothing is downloaded, and the save path names an archive that is
    // already there.
    download(only, "", kept, 0, "", m_scratch / "unzip-only");
    EXPECT_EQ(only.events.back().type, kHttpDownloadSucceeded) << failure(only);
    EXPECT_EQ(treeOf(m_scratch / "unzip-only"), treeOf(reference));
    EXPECT_TRUE(fileExists(kept));  // unzip-only keeps the archive

    Recorder broken;
    const std::string bad = m_scratch / "bad.zip";
    download(broken, s_peer->url("/file?name=dotdot.zip"), bad, 0, "", m_scratch / "jail");
    // The download itself works here, so the text speaks of unzipping and not of the network. The
    // closing bracket belongs to the message.
    EXPECT_EQ(failure(broken), "Unable to unzip file: " + bad + "]");
}

}  // namespace
