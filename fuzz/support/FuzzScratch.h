// A scratch folder of the target's own under /tmp and the input written into
// a file there, for entry points that take a path rather than bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// A new folder named after the target, with a trailing '/'; aborts when
// /tmp cannot give one, as the target cannot run without it.
inline std::string makeFuzzScratch(const std::string& target) {
    std::string pattern = "/tmp/veldra-fuzz-" + target + "-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) std::abort();
    return pattern + "/";
}

// Replaces the file with the bytes; false when it cannot be written.
inline bool writeFuzzFile(const std::string& path, const void* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}
