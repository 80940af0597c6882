// Memory, disk, time and game-log figures of the module updater's downloads,
// which go to disk as they arrive.
//
// First, against a file server that sends far more than the module's version
// file allows: 1 GiB of plain text for a file listed as 5 bytes (announced and
// not), 1 GiB of plain text as the version file, a version file whose archive
// inflates to 1 GiB, and a file listed as 5 bytes whose archive inflates to
// 200 MiB (an archive under 1 MiB, which the download bound lets through).
// Each update runs through the updater as the game runs it (three attempts
// per file) and must fail; the figures are the rise of the peak resident
// memory (VmHWM reset before each), the bytes the process wrote (its files
// and the game log, deleted or not), the growth of the game log and what the
// update folder keeps of the module. Goals: at most 16 MiB of peak, what
// three attempts at a version file's download bound write (about 52 MiB; a
// version file is written as it arrives), 64 KiB of game log, and nothing
// kept but a usable version file.
//
// Then a file of 1 GiB whose list gives no size, sent with its length and
// without, each updated whole: goal at most 16 MiB of peak rise, and after
// the update at most 48 MiB more resident than before it (what a worker keeps
// of a large download).
//
// Last, one file of 256 MiB stored as sent (an encrypted resource) by the
// download workers, against the curl tool writing the same file to disk
// followed by md5sum of it, from the same server in alternating rounds: goal
// a median wall-time ratio of at most 1.0, with at most 16 MiB of peak rise.
//
// Exits non-zero when a goal is missed; everything lives in a temporary
// folder removed at the end. Usage: update_bounds_bench [rounds against curl,
// default 5]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BytesWritten.h"
#include "CCFileUtils.h"
#include "DownloadLimits.h"
#include "FileFetchPool.h"
#include "GameLog.h"
#include "Md5Digest.h"
#include "ModuleJob.h"
#include "ModuleUpdater.h"
#include "PeakResidentMemory.h"
#include "UpdateFolders.h"
#include "UpdateTestSupport.h"
#include "Updater.h"
#include "UpdaterImpl.h"
#include "ZipFixtures.h"

namespace {

constexpr long long kMiB = 1LL << 20;
constexpr unsigned long long kHostileBytes = 1ULL << 30;
// The test fixture deflates fast: 200 MiB of zeros make an archive of less
// than 1 MiB.
constexpr unsigned long long kInflatingEntryBytes = 200ULL << 20;
constexpr long long kPeakGoal = 16 * kMiB;
constexpr long long kKeptGoal = 48 * kMiB;
constexpr unsigned long long kLargeBytes = 1ULL << 30;
constexpr unsigned long long kAsSentBytes = 256ULL << 20;
constexpr size_t kLogGoal = 64 << 10;
const char kVersion[] = "h1";
// The MD5 of "hello", listed for "a.lua".
const char kHelloMd5[] = "5d41402abc4b2a76b9719d911017c592";

enum class Hostile { TextWithItsLength, TextStream, ListStream, InflatingList, InflatingEntry };

struct Scenario {
    const char* module;
    Hostile hostile;
    const char* what;
};

int g_endCode = -1;

void onProgress(void*, int code, void*) {
    if (code == kModulesAllDone || code == kModuleUpdateFailed) g_endCode = code;
}

void ignoreState(void*, int, void*) {}

std::string urlPath(const std::string& relative) {
    return std::string("/") + kVersion + "/FullFiles/" + relative + "_" + kVersion + ".zip";
}

unsigned long long bytesUnder(const std::string& folder, int& files) {
    unsigned long long total = 0;
    files = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        total += entry.file_size();
    }
    return total;
}

// Serves the module's list of one file "a.lua" ("hello") and the hostile part.
bool prepare(const std::string& server, const Scenario& s, std::vector<std::string>& peerArguments) {
    const std::string module = s.module;
    const std::string folder = server + "/" + module;
    const std::string versionFile = module + "/" + module + "_version.json";
    std::filesystem::create_directories(folder);
    writeWholeFile(server + "/" + versionFile, "{\"version\":\"2\",\"allfiles\":[{\"path\":\"/\",\"files\":[[\"a.lua\",\"5\",\"" +
                                                   std::string(kHelloMd5) + "\"]]}]}");
    writeWholeFile(folder + "/a.lua", "hello");
    const std::string flood = std::to_string(kHostileBytes);
    switch (s.hostile) {
        case Hostile::TextWithItsLength: {
            std::FILE* file = std::fopen((folder + "/a.lua.raw").c_str(), "wb");
            if (file == nullptr) return false;
            const std::string block(1 << 20, 'A');
            bool written = true;
            for (unsigned long long done = 0; done < kHostileBytes; done += block.size()) {
                written = written && std::fwrite(block.data(), 1, block.size(), file) == block.size();
            }
            return std::fclose(file) == 0 && written;
        }
        case Hostile::TextStream:
            peerArguments.insert(peerArguments.end(), {"--flood", urlPath(module + "/a.lua") + ":" + flood});
            return true;
        case Hostile::ListStream:
            peerArguments.insert(peerArguments.end(), {"--flood", urlPath(versionFile) + ":" + flood});
            return true;
        case Hostile::InflatingList:
            return writeZerosArchive(server + "/" + versionFile + ".raw", module + "_version.json", kHostileBytes);
        case Hostile::InflatingEntry:
            return writeZerosArchive(folder + "/a.lua.raw", "a.lua", kInflatingEntryBytes);
    }
    return false;
}

// Three attempts at a version file's download bound, with the game log.
unsigned long long writtenGoal() {
    FileFetchOrder list;
    list.isList = true;
    return FileFetchPool::kMaxAttempts * downloadLimit(list) + kMiB;
}

// Writes `size` bytes that are no archive (an encrypted resource when it
// begins with the sign) and answers their MD5; empty when not written.
std::string writeLargeFile(const std::string& path, const std::string& head, unsigned long long size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return std::string();
    Md5Accumulator md5;
    std::string block(1 << 20, 'A');
    block.replace(0, head.size(), head);
    bool written = true;
    for (unsigned long long done = 0; done < size; done += block.size()) {
        md5.add(block.data(), block.size());
        written = written && std::fwrite(block.data(), 1, block.size(), file) == block.size();
        block.assign(block.size(), static_cast<char>('A' + done / block.size() % 26));
    }
    return std::fclose(file) == 0 && written ? md5.finishHex() : std::string();
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Folders {
    std::string server, working, updates, gameLog;
};

bool runUpdate(const std::string& module) {
    g_endCode = -1;
    ModuleUpdater::updateModules(module, onProgress, ignoreState, nullptr);
    return tickUntil([] { return g_endCode != -1; }, 600000);
}

bool applyModules(int port, const std::string& modules) {
    const std::string manifest = "{\"UpdateAddress\":\"http://127.0.0.1:" + std::to_string(port) +
                                 "/\",\"MaxDownloadThread\":\"3\",\"SimpleVersion\":{\"apkinfo\":{\"version\":\"1\"},"
                                 "\"updateversion\":\"" + kVersion + "\",\"modules\":[" + modules + "]}}";
    return applyManifest(manifest, Updater::getInstance().impl()->manifest) == ManifestParse::Stored;
}

// The hostile servers: each update must fail within the goals.
bool benchHostileServers(const Folders& f) {
    const Scenario scenarios[] = {
        {"hlength", Hostile::TextWithItsLength, "1 GiB of text, length announced, for a 5-byte file"},
        {"hstream", Hostile::TextStream, "1 GiB of text, no length, for a 5-byte file"},
        {"hlist", Hostile::ListStream, "1 GiB of text as the version file"},
        {"hbomb", Hostile::InflatingList, "a version file inflating to 1 GiB"},
        {"hentry", Hostile::InflatingEntry, "200 MiB inflating for a 5-byte file"},
    };
    std::vector<std::string> peerArguments = {"--root", f.server};
    std::string modules;
    for (const Scenario& s : scenarios) {
        if (!prepare(f.server, s, peerArguments)) {
            std::fprintf(stderr, "update_bounds_bench: %s could not be prepared\n", s.module);
            return false;
        }
        writeWholeFile(f.working + "/" + s.module + "/" + s.module + "_version.json",
                       R"({"version":"1","allfiles":[]})");
        modules += std::string(modules.empty() ? "" : ",") + "[\"" + s.module + "\",2,\"\",\"\"]";
    }
    ScriptPeer peer("tests/update/peer/file_server.py", peerArguments);
    if (!peer.started() || !applyModules(peer.port(), modules)) {
        std::fprintf(stderr, "update_bounds_bench: the file server did not start\n");
        return false;
    }
    const unsigned long long writtenLimit = writtenGoal();
    bool allMet = true;
    std::printf("module update against a server sending more than listed "
                "(goals: peak %lld MiB, written %.1f MiB, log %zu KiB)\n",
                kPeakGoal / kMiB, static_cast<double>(writtenLimit) / kMiB, kLogGoal >> 10);
    for (const Scenario& s : scenarios) {
        const size_t logBefore = readWholeFile(f.gameLog).size();
        const unsigned long long writtenBefore = bytesWrittenByProcess();
        resetPeakResident();
        const long long peakBefore = peakResidentBytes();
        const bool ended = runUpdate(s.module);
        const long long peakRise = peakResidentBytes() - peakBefore;
        const unsigned long long written = bytesWrittenByProcess() - writtenBefore;
        const size_t logGrowth = readWholeFile(f.gameLog).size() - logBefore;
        int keptFiles = 0;
        const unsigned long long keptBytes = bytesUnder(f.updates + "/" + s.module, keptFiles);
        // A usable version file of one entry is a little over 100 bytes.
        const bool met = ended && g_endCode == kModuleUpdateFailed && peakRise <= kPeakGoal &&
                         written <= writtenLimit && logGrowth <= kLogGoal && keptFiles <= 1 && keptBytes < 1024;
        allMet = allMet && met;
        std::printf("  %-52s peak %6.1f MiB  written %7.1f MiB  log %6.1f KiB  kept %d file(s), %llu bytes: %s\n",
                    s.what, static_cast<double>(peakRise) / kMiB, static_cast<double>(written) / kMiB,
                    static_cast<double>(logGrowth) / 1024, keptFiles, keptBytes, met ? "met" : "NOT met");
    }
    return allMet;
}

// A 1 GiB file without a listed size, with its length and without, each
// updated whole.
bool benchLargeFilesWithoutASize(const Folders& f) {
    const char* const modules[] = {"nlength", "nstream"};
    const std::string bytesPath = f.server + "/large.bytes";
    const std::string md5 = writeLargeFile(bytesPath, "no archive", kLargeBytes);
    if (md5.empty()) return false;
    std::vector<std::string> peerArguments = {"--root", f.server, "--no-length", urlPath("nstream/big.dat")};
    std::string listed;
    for (const char* module : modules) {
        const std::string name = module;
        std::filesystem::create_directories(f.server + "/" + name);
        std::filesystem::create_hard_link(bytesPath, f.server + "/" + name + "/big.dat.raw");
        // A size written as a number reads as no size.
        writeWholeFile(f.server + "/" + name + "/" + name + "_version.json",
                       "{\"version\":\"2\",\"allfiles\":[{\"path\":\"/\",\"files\":[[\"big.dat\",1,\"" + md5 +
                           "\"]]}]}");
        writeWholeFile(f.working + "/" + name + "/" + name + "_version.json", R"({"version":"1","allfiles":[]})");
        listed += std::string(listed.empty() ? "" : ",") + "[\"" + name + "\",2,\"\",\"\"]";
    }
    ScriptPeer peer("tests/update/peer/file_server.py", peerArguments);
    if (!peer.started() || !applyModules(peer.port(), listed)) return false;
    bool allMet = true;
    std::printf("module update of a 1 GiB file whose list gives no size (goals: peak rise %lld MiB, kept %lld MiB)\n",
                kPeakGoal / kMiB, kKeptGoal / kMiB);
    for (const char* module : modules) {
        const std::string name = module;
        const long long residentBefore = residentBytes();
        resetPeakResident();
        const long long peakBefore = peakResidentBytes();
        const auto start = std::chrono::steady_clock::now();
        const bool ended = runUpdate(name);
        const double seconds = secondsSince(start);
        const long long peakRise = peakResidentBytes() - peakBefore;
        const long long kept = residentBytes() - residentBefore;
        const std::string stored = f.working + "/" + name + "/big.dat";
        const bool storedWhole = ended && g_endCode == kModulesAllDone && md5HexOfFile(stored) == md5;
        const bool met = storedWhole && peakRise <= kPeakGoal && kept <= kKeptGoal;
        allMet = allMet && met;
        std::printf("  %-52s %s in %5.2f s  peak rise %6.1f MiB  kept %6.1f MiB: %s\n",
                    name == "nlength" ? "1 GiB with its length" : "1 GiB without a length",
                    storedWhole ? "stored" : "NOT stored", seconds, static_cast<double>(peakRise) / kMiB,
                    static_cast<double>(kept) / kMiB, met ? "met" : "NOT met");
        std::remove(stored.c_str());
    }
    return allMet;
}

// One file stored as sent by the download workers, against curl and md5sum.
bool benchStoredAsSentAgainstCurl(const Folders& f, int rounds) {
    const std::string relative = "asis/big.dat";
    const std::string md5 = writeLargeFile(f.server + "/" + relative, "QVRYENCRYPTION", kAsSentBytes);
    if (md5.empty()) return false;
    ScriptPeer peer("tests/update/peer/file_server.py", {"--root", f.server});
    if (!peer.started()) return false;
    const std::string url = "http://127.0.0.1:" + std::to_string(peer.port()) + urlPath(relative);
    const std::string curlOutput = f.working + "/curl-big.dat";
    const std::string curlCommand =
        "curl -s -o '" + curlOutput + "' '" + url + "' && md5sum '" + curlOutput + "' >/dev/null";

    bool ended = false;
    FileFetchOutcome outcome = FileFetchOutcome::TransferFailed;
    FileFetchPool pool([&](const FileFetchResult& result) {
        ended = true;
        outcome = result.outcome;
    });
    FileFetchOrder order;
    order.path = relative;
    order.url = url;
    order.md5 = md5;
    order.listedSize = static_cast<long long>(kAsSentBytes);
    order.saveFile = f.updates + "/" + relative;
    order.failedAttempts = FileFetchPool::kMaxAttempts - 1;  // one attempt only
    const auto fetch = [&](long long& peakRise) {
        ended = false;
        resetPeakResident();
        const long long peakBefore = peakResidentBytes();
        const auto start = std::chrono::steady_clock::now();
        pool.submit(order);
        tickUntil([&] { return ended; }, 600000);
        const double seconds = secondsSince(start);
        peakRise = std::max(peakRise, peakResidentBytes() - peakBefore);
        return outcome == FileFetchOutcome::Stored ? seconds : -1.0;
    };
    const auto curl = [&] {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(curlCommand.c_str());
        return status == 0 ? secondsSince(start) : -1.0;
    };

    std::vector<double> workerTimes, curlTimes, ratios;
    long long peakRise = 0;
    bool allRan = true;
    // Rounds alternate which side goes first, so a drift of the machine's
    // speed weighs on both; the ratio is taken round by round.
    for (int round = 0; round < rounds && allRan; ++round) {
        double worker = 0, tool = 0;
        if (round % 2 == 0) {
            worker = fetch(peakRise);
            tool = curl();
        } else {
            tool = curl();
            worker = fetch(peakRise);
        }
        allRan = worker > 0 && tool > 0;
        workerTimes.push_back(worker);
        curlTimes.push_back(tool);
        ratios.push_back(worker / tool);
        std::remove(order.saveFile.c_str());
        std::remove(curlOutput.c_str());
    }
    const double ratio = median(ratios);
    const bool met = allRan && ratio <= 1.0 && peakRise <= kPeakGoal;
    std::printf("one file of %llu MiB stored as sent, %d rounds (medians; goals: ratio 1.0, peak rise %lld MiB)\n",
                kAsSentBytes >> 20, rounds, kPeakGoal / kMiB);
    std::printf("  download workers, MD5 on the way    %7.3f s  peak rise %6.1f MiB\n", median(workerTimes),
                static_cast<double>(peakRise) / kMiB);
    std::printf("  curl -o file && md5sum file         %7.3f s\n", median(curlTimes));
    std::printf("  workers / curl                      %7.3f: %s\n", ratio, met ? "met" : "NOT met");
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 5;
    if (!resetPeakResident() || peakResidentBytes() == 0) {
        std::fprintf(stderr, "update_bounds_bench: this kernel gives no resettable VmHWM\n");
        return 2;
    }
    ScratchFolder scratch;
    Folders f{scratch / "server", scratch / "work", scratch / "VeldraUpdate", scratch / "game.log"};
    setGameLogPath(f.gameLog);
    setWorkingFolder(f.working);
    setUpdateFolder(f.updates);
    cocos2d::CCFileUtils::sharedFileUtils()->setSearchPaths({f.working + "/"});
    std::filesystem::create_directories(f.working);
    std::filesystem::create_directories(f.updates);

    bool allMet = benchHostileServers(f);
    allMet = benchLargeFilesWithoutASize(f) && allMet;
    allMet = benchStoredAsSentAgainstCurl(f, rounds) && allMet;
    return allMet ? 0 : 1;
}
