// Wall time of unzipFileToFolder on a module of 500 small files (1 to 64 KiB,
// mixed, text-like so they compress) in 20 folders, against Info-ZIP's
// `unzip -o -q` started as a child on the same archive. Every run extracts
// into a fresh folder; rounds alternate which side goes first, so a drift of
// the machine's speed weighs on both. Prints each round, the medians and the
// median ratio (goal: ours at most unzip's time); it is not a test.
// Usage: unzip_speed_bench [rounds, default 11]
#include <spawn.h>
#include <sys/wait.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GameLog.h"
#include "UnzipService.h"

extern char** environ;

namespace {

constexpr int kFileCount = 500;
constexpr int kFolderCount = 20;

struct Random {
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
};

// Sizes spread evenly over the powers of two from 1 to 64 KiB, so most
// files are small, as in a module of scripts, settings and small images.
size_t fileSize(Random& random) {
    const double exponent = 10.0 + static_cast<double>(random.next() % 6001) / 1000.0;
    return static_cast<size_t>(std::pow(2.0, exponent));
}

// Lines of words from a small vocabulary with numbers: compresses about
// threefold, like script and settings files.
std::string fileText(Random& random, size_t size) {
    static const char* const words[] = {"local", "function", "return", "end", "if", "then", "card", "player",
                                        "table", "score", "self", "nil", "true", "false", "for", "in"};
    std::string text;
    text.reserve(size + 32);
    while (text.size() < size) {
        text += words[random.next() % 16];
        text += (random.next() % 8 == 0) ? "\n" : " ";
        if (random.next() % 4 == 0) text += std::to_string(random.next() % 100000) + " ";
    }
    text.resize(size);
    return text;
}

bool makeModuleArchive(const std::string& path) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    Random random;
    bool ok = true;
    for (int i = 0; ok && i < kFileCount; ++i) {
        const std::string name =
            "module/d" + std::to_string(i % kFolderCount) + "/f" + std::to_string(i) + ".lua";
        const std::string text = fileText(random, fileSize(random));
        zip_fileinfo info{};
        ok = zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                 Z_DEFAULT_COMPRESSION) == ZIP_OK &&
             zipWriteInFileInZip(zip, text.data(), static_cast<unsigned>(text.size())) == ZIP_OK;
        ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

double secondsOf(const std::function<bool()>& work, bool& ok) {
    const auto began = std::chrono::steady_clock::now();
    ok = work() && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

// Runs the unzip tool (found on PATH) and waits for it; true when it exited with 0.
bool runUnzipTool(const std::string& archive, const std::string& folder) {
    std::vector<std::string> argv = {"unzip", "-o", "-q", archive, "-d", folder};
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(&arg[0]);
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

size_t filesBelow(const std::string& folder) {
    std::error_code error;
    size_t count = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        count += it->is_regular_file() ? 1 : 0;
    return count;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    setGameLogPath("/dev/null");
    std::string folder = (std::filesystem::temp_directory_path() / "veldra-unzip-speed-XXXXXX").string();
    if (!mkdtemp(&folder[0])) return 2;
    const std::string archive = folder + "/module.zip";
    bool ok = makeModuleArchive(archive);
    if (!ok) std::fprintf(stderr, "unzip_speed_bench: the archive could not be made in %s\n", folder.c_str());

    std::vector<double> ours, tool, ratios;
    for (int round = 0; ok && round < rounds; ++round) {
        const std::string oursFolder = folder + "/ours" + std::to_string(round);
        const std::string toolFolder = folder + "/tool" + std::to_string(round);
        double oursSeconds = 0, toolSeconds = 0;
        auto runOurs = [&] { oursSeconds = secondsOf([&] { return unzipFileToFolder(archive, oursFolder); }, ok); };
        auto runTool = [&] { toolSeconds = secondsOf([&] { return runUnzipTool(archive, toolFolder); }, ok); };
        if (round % 2 == 0) {
            runOurs();
            runTool();
        } else {
            runTool();
            runOurs();
        }
        ok = ok && filesBelow(oursFolder) == kFileCount && filesBelow(toolFolder) == kFileCount;
        std::printf("  round %2d: ours %7.2f ms, unzip %7.2f ms\n", round + 1, oursSeconds * 1000,
                    toolSeconds * 1000);
        ours.push_back(oursSeconds);
        tool.push_back(toolSeconds);
        ratios.push_back(oursSeconds / toolSeconds);
        std::error_code error;
        std::filesystem::remove_all(oursFolder, error);
        std::filesystem::remove_all(toolFolder, error);
    }
    if (ok) {
        std::error_code error;
        std::printf("unzip %d files in %d folders (archive %ju kB), %d rounds (medians)\n", kFileCount,
                    kFolderCount, static_cast<uintmax_t>(std::filesystem::file_size(archive, error) / 1000),
                    rounds);
        std::printf("  unzipFileToFolder      %8.2f ms\n", median(ours) * 1000);
        std::printf("  unzip -o -q (spawned)  %8.2f ms\n", median(tool) * 1000);
        const double ratio = median(ratios);
        std::printf("  ours / unzip           %8.3f (goal <= 1.0): %s\n", ratio, ratio <= 1.0 ? "met" : "NOT met");
    } else {
        std::fprintf(stderr, "unzip_speed_bench: an extraction failed\n");
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return ok ? 0 : 1;
}
