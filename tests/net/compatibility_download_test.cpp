// The compatibility package's transfer against the loopback HTTP peer:
// complete downloads, downloads without a length, stopped downloads and
// failed ones, judged by the transfer's result and not by byte counts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "CompatibilityDownload.h"
#include "NetTestSupport.h"
#include "NoSpareThreads.h"

namespace {

struct Transfer {
    std::atomic<int> progressCalls{0};
    std::atomic<int> ended{0};
    std::atomic<bool> ok{false};
    void start(CompatibilityDownloader& downloader) {
        downloader.start([this](int64_t, int64_t) { ++progressCalls; },
                         [this](bool success) {
                             ok = success;
                             ++ended;
                         });
    }
    bool waitEnded() {
        // Only a hang (two minutes) ends the wait before the download does.
        for (int i = 0; i < 12000 && ended == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ended == 1;
    }
};

}  // namespace

TEST(CompatibilityDownloader, TransfersEndByTheirResult) {
    HttpPeer peer;
    ASSERT_TRUE(peer.started());
    ScratchFolder scratch;
    const std::string folder = scratch.path();
    struct Case {
        std::string path;
        bool ok;
        long long size;  // -1: no file expected
    } cases[] = {
        {"/data?size=300000&seed=3", true, 300000},
        {"/nolength?size=200000", true, 200000},
        {"/status?code=404", false, -2},  // an error page may be written; it never counts
        {"/drop?size=100000&after=5000", false, -2},
        {"/hops?n=10&size=1000", true, 1000},  // ten redirects in a row are followed
        {"/hops?n=11&size=1000", false, -2},   // an eleventh fails the transfer
    };
    for (const Case& c : cases) {
        const std::string temp = folder + "/opengl32.tmp";
        unlink(temp.c_str());
        CompatibilityDownloader downloader(peer.url(c.path), temp);
        Transfer transfer;
        transfer.start(downloader);
        ASSERT_TRUE(transfer.waitEnded()) << c.path;
        downloader.stop();
        EXPECT_EQ(transfer.ok.load(), c.ok) << c.path;
        EXPECT_EQ(downloader.succeeded(), c.ok) << c.path;
        if (c.size >= 0) {
            EXPECT_EQ(static_cast<long long>(readWholeFile(temp).size()), c.size) << c.path;
        }
    }
}

TEST(CompatibilityDownloader, StoppingEndsTheTransferAndTheCheckDeletesThePartialFile) {
    HttpPeer peer;
    ASSERT_TRUE(peer.started());
    ScratchFolder scratch;
    const std::string folder = scratch.path();
    const std::string temp = folder + "/opengl32.tmp";
    CompatibilityDownloader downloader(peer.url("/drip?size=100000&ms=5"), temp);
    Transfer transfer;
    transfer.start(downloader);
    for (int i = 0; i < 500 && access(temp.c_str(), F_OK) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    downloader.stop();  // the button: waits for the worker
    EXPECT_EQ(transfer.ended.load(), 1);
    EXPECT_FALSE(downloader.succeeded());
    PackageRunEffects effects;
    bool ran = false;
    effects.runPackage = [&](const std::string&) {
        ran = true;
        return 0;
    };
    effects.relaunch = [] {};
    EXPECT_FALSE(finishCompatibilityDownload(downloader.succeeded(), temp, "00", effects));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(fileExists(temp));
}

// With no thread to be had (the user's process limit reached) the download
// ends failed, and the program goes on.
TEST(CompatibilityDownloader, WithoutASpareThreadEndsFailed) {
    if (!mayLimitThreads()) GTEST_SKIP() << "only a privileged run can give the test's child a process limit";
    HttpPeer peer;
    ASSERT_TRUE(peer.started());
    ScratchFolder scratch;
    const std::string url = peer.url("/data?size=10");
    EXPECT_EXIT(
        {
            if (!leaveNoSpareThreads()) std::_Exit(2);
            CompatibilityDownloader downloader(url, scratch / "opengl32.tmp");
            Transfer transfer;
            transfer.start(downloader);
            const bool ended = transfer.waitEnded();
            std::fprintf(stderr, "ended %d ok %d\n", ended ? 1 : 0, transfer.ok.load() ? 1 : 0);
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "ended 1 ok 0");
}
