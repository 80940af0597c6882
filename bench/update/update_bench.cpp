// Wall time and peak memory of one module update of 500 files (about 4 KB
// each, zipped by the loopback file server) through the module updater, and,
// in the same run, the same 500 downloads made one after another by the curl
// tool over one connection. Prints both figures; it is not a test.
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CCFileUtils.h"
#include "GameLog.h"
#include "ModuleUpdater.h"
#include "UpdateFolders.h"
#include "UpdateTestSupport.h"
#include "Updater.h"
#include "UpdaterImpl.h"
#include "net/Md5Digest.h"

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

void ignore(void*, int, void*) {}

}  // namespace

int main() {
    if (std::getenv("VELDRA_SOURCE_DIR") == nullptr) setenv("VELDRA_SOURCE_DIR", VELDRA_SOURCE_DIR_DEFAULT, 1);
    ScratchFolder scratch;
    setGameLogPath(scratch / "game.log");
    const std::string server = scratch / "server";
    std::string list = std::string("{\"version\":\"2\",\"allfiles\":[{\"path\":\"/data/\",\"files\":[");
    for (int i = 0; i < kFileCount; ++i) {
        const std::string bytes = fileBytes(i);
        const std::string name = "f" + std::to_string(i) + ".bin";
        writeWholeFile(server + "/" + kModule + "/data/" + name, bytes);
        list += std::string(i ? "," : "") + "[\"" + name + "\",\"" + std::to_string(bytes.size()) + "\",\"" +
                md5HexOfBytes(bytes.data(), bytes.size()) + "\"]";
    }
    list += "]}]}";
    writeWholeFile(server + "/" + kModule + "/" + kModule + "_version.json", list);

    ScriptPeer peer("tests/update/peer/file_server.py", {"--root", server});
    if (!peer.started()) {
        std::fprintf(stderr, "the file server did not start\n");
        return 1;
    }
    const std::string work = scratch / "work";
    writeWholeFile(work + "/" + kModule + "/" + kModule + "_version.json", "{\"version\":\"1\"}");
    setWorkingFolder(work);
    setUpdateFolder(scratch / "VeldraUpdate");
    mkdir((scratch / "VeldraUpdate").c_str(), 0755);
    cocos2d::CCFileUtils::sharedFileUtils()->setSearchPaths({work + "/"});
    const std::string base = "http://127.0.0.1:" + std::to_string(peer.port());
    applyManifest("{\"UpdateAddress\":\"" + base + "\",\"SimpleVersion\":{\"updateversion\":\"" + kVersion +
                      "\",\"modules\":[[\"" + kModule + "\",2,\"\",\"\"]]}}",
                  Updater::getInstance().impl()->manifest);

    const long peakBefore = peakKilobytes();
    const auto start = std::chrono::steady_clock::now();
    ModuleUpdater::updateModules(kModule, onProgress, ignore, nullptr);
    tickUntil([] { return done; }, 300000);
    const double updaterSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long peakAfter = peakKilobytes();
    if (endCode != kModulesAllDone) {
        std::fprintf(stderr, "the update did not complete (code %d)\n", endCode);
        return 1;
    }

    // The same files, one after another, with the curl tool.
    const std::string config = scratch / "curl.cfg";
    std::string lines;
    for (int i = 0; i < kFileCount; ++i) {
        const std::string relative = std::string(kModule) + "/data/f" + std::to_string(i) + ".bin";
        lines += "url = \"" + base + "/" + kVersion + "/FullFiles/" + relative + "_" + kVersion + ".zip\"\n";
        lines += "output = \"" + scratch.path() + "/curl/" + std::to_string(i) + ".zip\"\n";
    }
    writeWholeFile(config, lines);
    mkdir((scratch / "curl").c_str(), 0755);
    const auto curlStart = std::chrono::steady_clock::now();
    const int curlStatus = std::system(("curl -s -K '" + config + "'").c_str());
    const double curlSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - curlStart).count();

    std::printf("module update: %d files of %zu bytes, %d at once\n", kFileCount, kFileSize,
                Updater::getInstance().manifest().maxDownloadThread);
    std::printf("  updater wall time      %8.3f s\n", updaterSeconds);
    std::printf("  updater peak memory    %8ld KB (before the update %ld KB)\n", peakAfter, peakBefore);
    std::printf("  curl sequential        %8.3f s (exit status %d)\n", curlSeconds, curlStatus);
    return 0;
}
