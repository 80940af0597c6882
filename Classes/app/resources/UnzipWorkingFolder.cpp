// See UnzipWorkingFolder.h. The folder is made private (0700): only its
// user's extractions put files into it.
#include "UnzipWorkingFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

namespace {

const char kNamePrefix[] = ".unzip-work-";
constexpr size_t kPrefixLength = sizeof kNamePrefix - 1;
constexpr int kOpenAttempts = 100;

std::string pathIn(const std::string& folder) {
    return folder + unzipWorkingFolderName();
}

bool startsWithPrefixInAnyCase(const std::string& text) {
    if (text.size() < kPrefixLength) return false;
    for (size_t i = 0; i < kPrefixLength; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != kNamePrefix[i]) return false;
    }
    return true;
}

int openIfOurs(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || info.st_uid != geteuid()) {
        close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

}  // namespace

std::string unzipWorkingFolderName() {
    return kNamePrefix + std::to_string(geteuid());
}

bool isUnzipWorkingFolderName(const std::string& component) {
    if (component.size() == kPrefixLength || !startsWithPrefixInAnyCase(component)) return false;
    for (size_t i = kPrefixLength; i < component.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(component[i]))) return false;
    }
    return true;
}

bool entryNameEntersWorkingFolder(const std::string& name) {
    size_t start = 0;
    while (start < name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (isUnzipWorkingFolderName(name.substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

int openUnzipWorkingFolder(const std::string& folder, bool create) {
    const std::string path = pathIn(folder);
    // Another extraction into the folder, finishing, may remove the working
    // folder between its making and its opening.
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        const int fd = openIfOurs(path);
        if (fd >= 0 || !create || errno != ENOENT) return fd;
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return -1;
    }
    return -1;
}

void removeEmptyUnzipWorkingFolder(const std::string& folder) {
    rmdir(pathIn(folder).c_str());
}
