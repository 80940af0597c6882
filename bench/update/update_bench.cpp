// Wall time and peak memory of a module update of 500 files (about 4 KB each,
// zipped by the loopback file server, which serves each connection in a
// process of its own) through the module updater, with the
// main loop running 60 passes a second as the game does, against the same 500
// downloads made one after another by the curl tool over one connection, in
// alternating rounds of one run. Prints the medians and the median ratio
// (goal: at most 0.6); it is not a test.
// Usage: update_bench [rounds, default 5]  (UPDATE_BENCH_THREADS: transfers at once)
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "CCFileUtils.h"
#include "GameLog.h"
#include "ModuleJob.h"
#include "ModuleUpdater.h"
#include "UpdateFolders.h"
#include "UpdateTestSupport.h"
#include "Updater.h"
#include "UpdaterImpl.h"
#include "Md5Digest.h"

namespace {

const int kFileCount = 500;
const size_t kFileSize = 4096;
const char kModule[] = "benchmod";
const char kVersion[] = "b1";

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string fileBytes(int index) {
    std::string bytes(kFileSize, '\0');
    unsigned int x = 2463534242u + static_cast<unsigned int>(index);
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
    }
    return bytes;
}

bool done = false;
int endCode = -1;

void onProgress(void*, int code, void*) {
    if (code == kModulesAllDone || code == kModuleUpdateFailed) {
        done = true;
        endCode = code;
    }
}

// When the job's events arrived, from the start of the round.
std::chrono::steady_clock::time_point g_roundStart;
double g_listReadAt = 0, g_lastFileAt = 0, g_installedAt = 0;

double sinceRoundStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_roundStart).count();
}

void onJobEvent(void*, int code, void*) {
    if (code == kModuleJobListRead) g_listReadAt = sinceRoundStart();
    if (code == kModuleJobFileEnded) g_lastFileAt = sinceRoundStart();
    if (code == kModuleJobUpdated) g_installedAt = sinceRoundStart();
}

// The game's main loop: one scheduler pass every 1/60 s until done.
bool tickAt60PerSecond(const std::function<bool()>& finished, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
    const auto start = Clock::now();
    auto next = start;
    while (!finished()) {
        if (Clock::now() - start > std::chrono::milliseconds(timeoutMs)) return false;
        tickOnce();
        next += period;
        std::this_thread::sleep_until(next);
    }
    return true;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One served copy of the module per round: a module that has been updated
// once counts as done for the rest of the process.
std::string moduleOfRound(int round) {
    return std::string(kModule) + std::to_string(round);
}

void serveModule(const std::string& server, const std::string& module) {
    std::string list = std::string("{\"version\":\"2\",\"allfiles\":[{\"path\":\"/data/\",\"files\":[");
    for (int i = 0; i < kFileCount; ++i) {
        const std::string bytes = fileBytes(i);
        const std::string name = "f" + std::to_string(i) + ".bin";
        writeWholeFile(server + "/" + module + "/data/" + name, bytes);
        list += std::string(i ? "," : "") + "[\"" + name + "\",\"" + std::to_string(bytes.size()) + "\",\"" +
                md5HexOfBytes(bytes.data(), bytes.size()) + "\"]";
    }
    list += "]}]}";
    writeWholeFile(server + "/" + module + "/" + module + "_version.json", list);
}

// The module update of one round, the main loop at 60 passes a second.
double timeUpdater(const std::string& module) {
    done = false;
    endCode = -1;
    const auto start = std::chrono::steady_clock::now();
    g_roundStart = start;
    ModuleUpdater::updateModules(module, onProgress, onJobEvent, nullptr);
    tickAt60PerSecond([] { return done; }, 300000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (endCode != kModulesAllDone) {
        std::fprintf(stderr, "the update of %s did not complete (code %d)\n", module.c_str(), endCode);
        std::exit(1);
    }
    return seconds;
}

// The same files, one after another, with the curl tool over one connection.
double timeCurl(const std::string& scratchPath, const std::string& base, const std::string& module) {
    const std::string config = scratchPath + "/curl-" + module + ".cfg";
    const std::string output = scratchPath + "/curl-" + module;
    std::string lines;
    for (int i = 0; i < kFileCount; ++i) {
        const std::string relative = module + "/data/f" + std::to_string(i) + ".bin";
        lines += "url = \"" + base + "/" + kVersion + "/FullFiles/" + relative + "_" + kVersion + ".zip\"\n";
        lines += "output = \"" + output + "/" + std::to_string(i) + ".zip\"\n";
    }
    writeWholeFile(config, lines);
    mkdir(output.c_str(), 0755);
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(("curl -s -K '" + config + "'").c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
        std::fprintf(stderr, "curl failed (exit status %d)\n", status);
        std::exit(1);
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 5;
    ScratchFolder scratch;
    setGameLogPath(scratch / "game.log");
    const std::string server = scratch / "server";
    const std::string work = scratch / "work";
    std::string modules;
    for (int round = 0; round < rounds; ++round) {
        const std::string module = moduleOfRound(round);
        serveModule(server, module);
        writeWholeFile(work + "/" + module + "/" + module + "_version.json", "{\"version\":\"1\"}");
        modules += std::string(round ? "," : "") + "[\"" + module + "\",2,\"\",\"\"]";
    }

    // Connections served in parallel, as by a production server: the
    // updater's few connections then each get a server of their own, and
    // curl's one connection the same single server as before.
    ScriptPeer peer("tests/update/peer/file_server.py", {"--root", server, "--fork"});
    if (!peer.started()) {
        std::fprintf(stderr, "the file server did not start\n");
        return 1;
    }
    setWorkingFolder(work);
    setUpdateFolder(scratch / "VeldraUpdate");
    mkdir((scratch / "VeldraUpdate").c_str(), 0755);
    cocos2d::CCFileUtils::sharedFileUtils()->setSearchPaths({work + "/"});
    const std::string base = "http://127.0.0.1:" + std::to_string(peer.port());
    const char* threads = std::getenv("UPDATE_BENCH_THREADS");
    applyManifest("{\"UpdateAddress\":\"" + base + "\",\"MaxDownloadThread\":\"" + (threads ? threads : "3") +
                      "\",\"SimpleVersion\":{\"updateversion\":\"" + kVersion + "\",\"modules\":[" + modules +
                      "]}}",
                  Updater::getInstance().impl()->manifest);

    // Rounds alternate which side goes first, so a drift of the machine's
    // speed weighs on both; the ratio is taken round by round.
    const long peakBefore = peakKilobytes();
    std::vector<double> updaterTimes, curlTimes, ratios;
    for (int round = 0; round < rounds; ++round) {
        const std::string module = moduleOfRound(round);
        double updater = 0, curl = 0;
        if (round % 2 == 0) {
            updater = timeUpdater(module);
            curl = timeCurl(scratch.path(), base, module);
        } else {
            curl = timeCurl(scratch.path(), base, module);
            updater = timeUpdater(module);
        }
        std::printf("  round %d: list read at %.3f s, last file at %.3f s, installed at %.3f s, done at %.3f s; "
                    "curl %.3f s\n", round + 1, g_listReadAt, g_lastFileAt, g_installedAt, updater, curl);
        updaterTimes.push_back(updater);
        curlTimes.push_back(curl);
        ratios.push_back(updater / curl);
    }
    const long peakAfter = peakKilobytes();

    std::printf("module update: %d files of %zu bytes, %d at once, %d rounds (medians)\n", kFileCount, kFileSize,
                Updater::getInstance().manifest().maxDownloadThread, rounds);
    std::printf("  updater wall time      %8.3f s\n", median(updaterTimes));
    std::printf("  updater peak memory    %8ld KB (before the updates %ld KB)\n", peakAfter, peakBefore);
    std::printf("  curl sequential        %8.3f s\n", median(curlTimes));
    const double ratio = median(ratios);
    std::printf("  updater / curl         %8.3f (goal <= 0.6, main loop at 60 passes/s): %s\n", ratio,
                ratio <= 0.6 ? "met" : "NOT met");
    return 0;
}
