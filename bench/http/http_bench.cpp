// Throughput and peak memory of a 100 MB download into a file
// (HttpDownloadNode), a 100 MB response kept in memory (CCHTTPRequest, also
// with its body read every frame while it arrives) and
// the unzip service, each measured next to `curl` or `unzip` on the same
// bytes in the same run. Peak memory is the rise of the process's resident
// high-water mark during one measurement (reset between measurements).
//
// Usage: http_bench [megabytes]   (default 100)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCHTTPRequest.h"
#include "CCNode.h"
#include "CCScheduler.h"
#include "HttpDownloadNode.h"
#include "NetTestSupport.h"
#include "UnzipService.h"

using namespace cocos2d;

namespace {

using Clock = std::chrono::steady_clock;

long peakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Lets the high-water mark start again from the current resident size.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void tickUntil(const std::function<bool()>& done) {
    while (!done()) {
        CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
        CCPoolManager::sharedPoolManager()->pop();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void report(const char* what, double megabytes, double seconds, long peakRiseKb) {
    std::printf("%-34s %8.1f MB/s  %7.3f s", what, megabytes / seconds, seconds);
    if (peakRiseKb >= 0) std::printf("  peak +%.1f MB", peakRiseKb / 1024.0);
    std::printf("\n");
}

double secondsOf(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs a measurement with the peak memory rise it caused in this process.
void measure(const char* what, double megabytes, const std::function<void()>& work) {
    resetPeak();
    const long before = residentKb();
    const double seconds = secondsOf(work);
    report(what, megabytes, seconds, peakResidentKb() - before);
}

// A tool run as a child process: its memory is not this process's.
void measureTool(const char* what, double megabytes, const std::vector<std::string>& argv) {
    report(what, megabytes, secondsOf([&] { runProgram(argv); }), -1);
}

class Receiver : public CCObject {
 public:
    void onMessage(int type, const void*, int) {
        if (type == kHttpDownloadSucceeded || type == kHttpDownloadFailed) {
            done = true;
            ok = type == kHttpDownloadSucceeded;
        }
    }
    bool done = false;
    bool ok = false;
};

struct Finished : CCHTTPRequestDelegate {
    bool done = false;
    void onFinished(CCHTTPRequest*) override { done = true; }
    void onFailed(CCHTTPRequest*) override { done = true; }
};

}  // namespace

int main(int argc, char** argv) {
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 100;
    const long bytes = megabytes * 1000000;
    ScratchFolder scratch;
    HttpPeer peer({"--root", scratch.path()});
    if (!peer.started()) {
        std::fprintf(stderr, "the HTTP peer did not start\n");
        return 1;
    }
    const std::string url = peer.url("/data?size=" + std::to_string(bytes));
    std::printf("%ld MB from a loopback peer\n", megabytes);

    // Warm the peer's pattern blocks so neither side pays for them.
    runProgram({"curl", "-s", "-o", "/dev/null", peer.url("/data?size=2000000")});

    measureTool("curl to a file", megabytes, {"curl", "-s", "-o", scratch / "curl.bin", url});

    CCNode* scene = CCNode::create();
    scene->retain();
    scene->onEnter();
    Receiver receiver;
    measure("HttpDownloadNode to a file", megabytes, [&] {
        scene->addChild(HttpDownloadNode::create(url.c_str(), &receiver,
                                                 (HttpDownloadNode::SEL_DownloadMessage)(&Receiver::onMessage),
                                                 (scratch / "node.bin").c_str(), 0, "", "", false));
        tickUntil([&] { return receiver.done; });
    });
    if (!receiver.ok) std::printf("  (the download failed)\n");

    measureTool("curl to /dev/null", megabytes, {"curl", "-s", "-o", "/dev/null", url});
    // Into memory, and again with the body copied three times a frame while
    // it arrives (as a script reading it every frame would).
    const auto intoMemory = [&](const char* what, int readsPerFrame) {
        Finished finished;
        unsigned int received = 0;
        measure(what, megabytes, [&] {
            CCHTTPRequest* request = CCHTTPRequest::createWithUrl(&finished, url.c_str());
            request->retain();
            request->start();
            tickUntil([&] {
                for (int i = 0; i < readsPerFrame && request->getState() == kCCHTTPRequestStateInProgress; ++i)
                    request->copyResponseBody();
                return finished.done && request->getCURLState() == kCCHTTPRequestCURLStateClosed;
            });
            received = request->getResponseDataLength();
            request->release();
            CCPoolManager::sharedPoolManager()->pop();
        });
        if (received != static_cast<unsigned int>(bytes)) std::printf("  (received %u bytes)\n", received);
    };
    intoMemory("CCHTTPRequest into memory", 0);
    intoMemory("  read 3 times a frame meanwhile", 3);

    Receiver memory;
    measure("HttpDownloadNode into memory", megabytes, [&] {
        scene->addChild(HttpDownloadNode::create(url.c_str(), &memory,
                                                 (HttpDownloadNode::SEL_DownloadMessage)(&Receiver::onMessage), "", 0,
                                                 "", "", false));
        tickUntil([&] { return memory.done; });
        CCPoolManager::sharedPoolManager()->pop();
    });

    // An archive of several files of the same pattern, made by the zip tool.
    const std::string tree = scratch / "tree";
    runProgram({"mkdir", "-p", tree});
    const long files = 10;
    for (long i = 0; i < files; ++i)
        runProgram({"cp", scratch / "curl.bin", tree + "/part" + std::to_string(i) + ".bin"});
    runProgram({"sh", "-c", "cd '" + tree + "' && zip -q -1 -r ../tree.zip ."});
    const double unzipMegabytes = static_cast<double>(megabytes) * files;
    measureTool("unzip tool", unzipMegabytes, {"unzip", "-q", "-o", scratch / "tree.zip", "-d", scratch / "by-unzip"});
    bool unzipped = false;
    measure("unzipFileToFolder", unzipMegabytes,
            [&] { unzipped = unzipFileToFolder(scratch / "tree.zip", scratch / "by-service"); });
    if (!unzipped) std::printf("  (the unzip service failed)\n");

    scene->onExit();
    scene->release();
    return 0;
}
