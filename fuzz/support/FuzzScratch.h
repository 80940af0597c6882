// The scratch folder of a fuzz target that must write files: one folder per
// process in the system's temporary folder, removed with everything in it
// when the process ends, so neither a fuzzing run nor a replay of the saved
// inputs leaves anything behind.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz_scratch_detail {

// Never destroyed, so the removal at exit can still read it.
inline std::string* g_folder = nullptr;
inline pid_t g_owner = 0;

inline void removeAtExit() {
    // A forked child that exits leaves the folder to its parent.
    if (g_folder == nullptr || getpid() != g_owner) return;
    std::error_code ignored;
    std::filesystem::remove_all(*g_folder, ignored);
}

}  // namespace fuzz_scratch_detail

// The process's scratch folder ending in "/" ("" when none could be made),
// created on the first call; `name` becomes part of the folder's name.
inline const std::string& fuzzScratchFolder(const char* name) {
    using namespace fuzz_scratch_detail;
    if (g_folder == nullptr) {
        std::string pattern = (std::filesystem::temp_directory_path() /
                               (std::string("veldra-fuzz-") + name + "-XXXXXX")).string();
        g_folder = new std::string(mkdtemp(pattern.data()) != nullptr ? pattern + "/" : std::string());
        g_owner = getpid();
        if (!g_folder->empty()) std::atexit(removeAtExit);
    }
    return *g_folder;
}

// The scratch folder for targets that cannot run without one: aborts when
// the temporary folder cannot give it.
inline std::string makeFuzzScratch(const char* name) {
    const std::string& folder = fuzzScratchFolder(name);
    if (folder.empty()) std::abort();
    return folder;
}

// Replaces the file with the bytes; false when it cannot be written.
inline bool writeFuzzFile(const std::string& path, const void* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}
