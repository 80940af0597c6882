// How many bytes the process has handed to write() and its kin over its life
// ("wchar" of /proc/self/io, every thread counted), so a test or benchmark
// can ask how much one call wrote to its files, whether or not the files are
// still there afterwards.
#pragma once

#include <fstream>
#include <string>

// 0 when the kernel does not say.
inline unsigned long long bytesWrittenByProcess() {
    std::ifstream io("/proc/self/io");
    std::string name;
    unsigned long long value = 0;
    while (io >> name >> value) {
        if (name == "wchar:") return value;
    }
    return 0;
}
