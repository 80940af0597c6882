// links: app
// Every way the program unpacks a zip archive: the first entry of an archive
// in memory, a whole archive in memory into a folder, and a whole archive
// file into a folder. Folders are scratch folders emptied after each run;
// an extraction, whole or refused, must leave no working folder behind.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzScratch.h"
#include "GameLog.h"
#include "UnzipService.h"
#include "WorkingFolders.h"

namespace {

std::string g_scratch;

void emptyScratch() {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(g_scratch, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (isWorkingFolderName(it->path().filename().string())) std::abort();
    }
    for (const auto& entry : std::filesystem::directory_iterator(g_scratch, error)) {
        std::filesystem::remove_all(entry.path(), error);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setGameLogPath("/dev/null");
    g_scratch = fuzzScratchFolder("unzip");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    unsigned char* entry = nullptr;
    unsigned int entrySize = 0;
    if (unzipFirstEntryFromMemory(data, static_cast<unsigned int>(size), &entry, &entrySize)) {
        std::free(entry);
    }
    if (g_scratch.empty()) return 0;

    unzipMemoryToFolder(data, static_cast<unsigned int>(size), g_scratch + "memory/");
    emptyScratch();

    const std::string archive = g_scratch + "archive.zip";
    if (FILE* file = std::fopen(archive.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        unzipFileToFolder(archive, g_scratch + "file/");
    }
    emptyScratch();
    return 0;
}
