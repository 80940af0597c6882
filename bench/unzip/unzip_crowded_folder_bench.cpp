// Wall time of unzipFileToFolder putting one 4 KB file into a folder that
// already holds 100,000 files, against the same archive into a folder of
// its own. Clearing up after a killed extraction must cost what that
// extraction left, not what the folder holds: the goal is the crowded
// folder's median within 1.5 times the empty one's. Rounds alternate which
// folder goes first, so a drift of the machine's speed weighs on both.
// Prints each round, the medians and their ratio; it is not a test.
// Usage: unzip_crowded_folder_bench [rounds, default 21] [files, default 100000]
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GameLog.h"
#include "UnzipService.h"

namespace {

constexpr size_t kEntryBytes = 4096;

bool makeOneFileArchive(const std::string& path) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    std::string text;
    while (text.size() < kEntryBytes) text += "local card = player.table[" + std::to_string(text.size()) + "]\n";
    text.resize(kEntryBytes);
    zip_fileinfo info{};
    bool ok = zipOpenNewFileInZip(zip, "one.lua", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION) == ZIP_OK &&
              zipWriteInFileInZip(zip, text.data(), static_cast<unsigned>(text.size())) == ZIP_OK;
    ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

bool fillFolder(const std::string& folder, int files) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < files; ++i) {
        const std::string path = folder + "/f" + std::to_string(i) + ".dat";
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        close(fd);
    }
    return true;
}

double millisecondsToUnzip(const std::string& archive, const std::string& folder, bool& ok) {
    const auto began = std::chrono::steady_clock::now();
    ok = unzipFileToFolder(archive, folder) && ok;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const int files = argc > 2 ? std::max(0, std::atoi(argv[2])) : 100000;
    setGameLogPath("/dev/null");
    std::string folder = (std::filesystem::temp_directory_path() / "veldra-unzip-crowded-XXXXXX").string();
    if (!mkdtemp(&folder[0])) return 2;
    const std::string archive = folder + "/one.zip";
    const std::string crowded = folder + "/crowded";
    const std::string alone = folder + "/alone";
    bool ok = makeOneFileArchive(archive) && fillFolder(crowded, files) && fillFolder(alone, 0);
    if (!ok) std::fprintf(stderr, "unzip_crowded_folder_bench: the folders could not be made in %s\n", folder.c_str());

    std::vector<double> crowdedTimes, aloneTimes;
    for (int round = 0; ok && round < rounds; ++round) {
        double crowdedMs = 0, aloneMs = 0;
        if (round % 2 == 0) {
            crowdedMs = millisecondsToUnzip(archive, crowded, ok);
            aloneMs = millisecondsToUnzip(archive, alone, ok);
        } else {
            aloneMs = millisecondsToUnzip(archive, alone, ok);
            crowdedMs = millisecondsToUnzip(archive, crowded, ok);
        }
        std::printf("  round %2d: crowded %7.3f ms, alone %7.3f ms\n", round + 1, crowdedMs, aloneMs);
        crowdedTimes.push_back(crowdedMs);
        aloneTimes.push_back(aloneMs);
    }
    if (ok) {
        const double ratio = median(crowdedTimes) / median(aloneTimes);
        std::printf("one %zu-byte file, %d rounds (medians)\n", kEntryBytes, rounds);
        const std::string crowdedLabel = "into a folder of " + std::to_string(files) + " files";
        std::printf("  %-30s %8.3f ms\n", crowdedLabel.c_str(), median(crowdedTimes));
        std::printf("  %-30s %8.3f ms\n", "into a folder of its own", median(aloneTimes));
        std::printf("  %-30s %8.3f (goal <= 1.5): %s\n", "crowded / alone", ratio, ratio <= 1.5 ? "met" : "NOT met");
    } else {
        std::fprintf(stderr, "unzip_crowded_folder_bench: an extraction failed\n");
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return ok ? 0 : 1;
}
