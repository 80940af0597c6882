// Reads /proc/self/exe once; the executable does not move while it runs.
#include "ExeDirectory.h"

#include <unistd.h>

#include <climits>

namespace {

std::string readExeDirectory() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) {
        return std::string();
    }
    const std::string full(path, static_cast<size_t>(length));
    const size_t slash = full.find_last_of('/');
    return slash == std::string::npos ? std::string() : full.substr(0, slash);
}

}  // namespace

std::string getExeDirectory() {
    static const std::string directory = readExeDirectory();
    return directory;
}
