// The scratch folder of a fuzz target that must write files: one folder per
// process in the system's temporary folder, removed with everything in it
// when the process ends, so neither a fuzzing run nor a replay of the saved
// inputs leaves anything behind.
#pragma once

#include <stdlib.h>
#include <unistd.h>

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
