// Memory, disk and game-log figures of the module updater against a file
// server that sends far more than the module's version file allows: 1 GiB
// of plain text for a file listed as 5 bytes (announced and not), 1 GiB of
// plain text as the version file, a version file whose archive inflates to
// 1 GiB, and a file listed as 5 bytes whose archive inflates to 200 MiB (an
// archive under 1 MiB, which the download bound lets through). Each update
// runs through the updater as the game runs it (three attempts per file) and
// must fail; the figures are the rise of the peak resident memory (VmHWM
// reset before each), the bytes the process wrote (its files and the game
// log, deleted or not), the growth of the game log and what the update
// folder keeps of the module. Goals: at most 80 MiB of peak (five times a
// version file's bound), 24 MiB written (a version file may take its bound
// of 16 MiB), 64 KiB of game log, and nothing kept but a usable version
// file. Exits non-zero when a goal is missed; everything lives in a
// temporary folder removed at the end.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BytesWritten.h"
#include "CCFileUtils.h"
#include "GameLog.h"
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
constexpr long long kPeakGoal = 80 * kMiB;
constexpr unsigned long long kWrittenGoal = 24ULL << 20;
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

}  // namespace

int main() {
    if (!resetPeakResident() || peakResidentBytes() == 0) {
        std::fprintf(stderr, "update_bounds_bench: this kernel gives no resettable VmHWM\n");
        return 2;
    }
    const Scenario scenarios[] = {
        {"hlength", Hostile::TextWithItsLength, "1 GiB of text, length announced, for a 5-byte file"},
        {"hstream", Hostile::TextStream, "1 GiB of text, no length, for a 5-byte file"},
        {"hlist", Hostile::ListStream, "1 GiB of text as the version file"},
        {"hbomb", Hostile::InflatingList, "a version file inflating to 1 GiB"},
        {"hentry", Hostile::InflatingEntry, "200 MiB inflating for a 5-byte file"},
    };
    ScratchFolder scratch;
    const std::string server = scratch / "server";
    const std::string working = scratch / "work";
    const std::string updates = scratch / "VeldraUpdate";
    const std::string gameLog = scratch / "game.log";
    setGameLogPath(gameLog);
    setWorkingFolder(working);
    setUpdateFolder(updates);
    cocos2d::CCFileUtils::sharedFileUtils()->setSearchPaths({working + "/"});
    std::vector<std::string> peerArguments = {"--root", server};
    std::string modules;
    for (const Scenario& s : scenarios) {
        if (!prepare(server, s, peerArguments)) {
            std::fprintf(stderr, "update_bounds_bench: %s could not be prepared\n", s.module);
            return 2;
        }
        writeWholeFile(working + "/" + s.module + "/" + s.module + "_version.json", R"({"version":"1","allfiles":[]})");
        modules += std::string(modules.empty() ? "" : ",") + "[\"" + s.module + "\",2,\"\",\"\"]";
    }
    ScriptPeer peer("tests/update/peer/file_server.py", peerArguments);
    if (!peer.started()) {
        std::fprintf(stderr, "update_bounds_bench: the file server did not start\n");
        return 2;
    }
    const std::string manifest = "{\"UpdateAddress\":\"http://127.0.0.1:" + std::to_string(peer.port()) +
                                 "/\",\"MaxDownloadThread\":\"3\",\"SimpleVersion\":{\"apkinfo\":{\"version\":\"1\"},"
                                 "\"updateversion\":\"" + kVersion + "\",\"modules\":[" + modules + "]}}";
    if (applyManifest(manifest, Updater::getInstance().impl()->manifest) != ManifestParse::Stored) return 2;

    bool allMet = true;
    std::printf("module update against a server sending more than listed (goals: peak %lld MiB, written %llu MiB, log %zu KiB)\n",
                kPeakGoal / kMiB, kWrittenGoal >> 20, kLogGoal >> 10);
    for (const Scenario& s : scenarios) {
        const size_t logBefore = readWholeFile(gameLog).size();
        const unsigned long long writtenBefore = bytesWrittenByProcess();
        resetPeakResident();
        const long long peakBefore = peakResidentBytes();
        g_endCode = -1;
        ModuleUpdater::updateModules(s.module, onProgress, ignoreState, nullptr);
        const bool ended = tickUntil([] { return g_endCode != -1; }, 600000);
        const long long peakRise = peakResidentBytes() - peakBefore;
        const unsigned long long written = bytesWrittenByProcess() - writtenBefore;
        const size_t logGrowth = readWholeFile(gameLog).size() - logBefore;
        int keptFiles = 0;
        const unsigned long long keptBytes = bytesUnder(updates + "/" + s.module, keptFiles);
        // A usable version file of one entry is a little over 100 bytes.
        const bool met = ended && g_endCode == kModuleUpdateFailed && peakRise <= kPeakGoal &&
                         written <= kWrittenGoal && logGrowth <= kLogGoal && keptFiles <= 1 && keptBytes < 1024;
        allMet = allMet && met;
        std::printf("  %-52s peak %6.1f MiB  written %7.1f MiB  log %6.1f KiB  kept %d file(s), %llu bytes: %s\n",
                    s.what, static_cast<double>(peakRise) / kMiB, static_cast<double>(written) / kMiB,
                    static_cast<double>(logGrowth) / 1024, keptFiles, keptBytes, met ? "met" : "NOT met");
    }
    return allMet ? 0 : 1;
}
