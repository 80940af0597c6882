// See WorkingFolders.h. Making, judging and removing working folders take
// turns within the process: another thread must not judge a folder this one
// has just made before it is remembered as made here, nor remove it between
// its making and its opening.
#include "WorkingFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <mutex>
#include <vector>

#include "FoldersMadeHere.h"

namespace {

const char kNamePrefix[] = ".unzip-work-";
constexpr size_t kPrefixLength = sizeof kNamePrefix - 1;
constexpr mode_t kPrivate = 0700;
// Names tried before making a working folder fails: each planted foreign
// name costs one, and so does each race with a concurrent remover.
constexpr int kNames = 100;
constexpr int kOpenAttempts = 200;

std::mutex& workingFolderTurns() {
    static std::mutex* turns = new std::mutex();  // never destroyed: writers may outlive exit
    return *turns;
}

std::string nameAt(int index) {
    const std::string first = workingFolderName();
    return index == 0 ? first : first + "-" + std::to_string(index);
}

bool startsWithPrefixInAnyCase(const std::string& text) {
    if (text.size() < kPrefixLength) return false;
    for (size_t i = 0; i < kPrefixLength; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != kNamePrefix[i]) return false;
    }
    return true;
}

bool isDigits(const std::string& text, size_t begin, size_t end) {
    if (begin >= end) return false;
    for (size_t i = begin; i < end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

int openFolderNoFollow(int atFd, const std::string& name) {
    return openat(atFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool isPrivate(const struct stat& folder) {
    return (folder.st_mode & 07777) == kPrivate;
}

// A folder of ours with a wider mode may have let others in; it is made
// private again, or refused.
bool madePrivate(int fd, struct stat& own) {
    if (isPrivate(own)) return true;
    return fchmod(fd, kPrivate) == 0 && fstat(fd, &own) == 0 && isPrivate(own);
}

// Whoever owns the folder a working folder stands in already decides what
// every name there leads to, the files we place beside it included, so a
// working folder of theirs gives them nothing more; the clean-up in it takes
// only files of that owner.
bool isOurs(int fd) {
    struct stat own;
    if (fstat(fd, &own) != 0) return false;
    if (isFolderMadeHere(own)) return true;
    struct stat around;
    const bool owned = own.st_uid == geteuid() ||
                       (fstatat(fd, "..", &around, 0) == 0 && around.st_dev == own.st_dev && around.st_uid == own.st_uid);
    return owned && madePrivate(fd, own);
}

// The folder this call's mkdir has just made is ours whatever owner the
// file system gives it, as long as the name still leads to that very folder.
// Only who may remove entries of the folder around it could put another in
// its place before the first look, and they decide what our files' names
// lead to anyway.
int openJustMade(int atFd, const std::string& name) {
    struct stat made;
    if (fstatat(atFd, name.c_str(), &made, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(made.st_mode)) return -1;
    const int fd = openFolderNoFollow(atFd, name);
    if (fd < 0) return -1;
    struct stat opened;
    if (fstat(fd, &opened) != 0 || opened.st_dev != made.st_dev || opened.st_ino != made.st_ino) {
        close(fd);
        return -1;
    }
    // The umask may have taken the owner's bits; a file system that keeps no
    // modes shows its own, which is then what the folder is trusted with.
    if (!isPrivate(opened)) fchmod(fd, kPrivate);
    rememberFolderMadeHere(fd);
    return fd;
}

// Whether a name that could not be opened as a folder stands there at all.
bool nameStands(int atFd, const std::string& name) {
    struct stat named;
    return fstatat(atFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0;
}

// Opens the working folders of ours in order, up to the first missing name.
std::vector<std::pair<int, std::string>> openOurWorkingFolders(int folderFd) {
    std::vector<std::pair<int, std::string>> ours;
    for (int index = 0; index < kNames; ++index) {
        const std::string name = nameAt(index);
        const int fd = openFolderNoFollow(folderFd, name);
        if (fd < 0 && !nameStands(folderFd, name)) break;
        if (fd < 0) continue;
        if (isOurs(fd)) {
            ours.emplace_back(fd, name);
        } else {
            close(fd);
        }
    }
    return ours;
}

int openFolderOf(const std::string& folder) {
    return open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

std::string workingFolderName() {
    return kNamePrefix + std::to_string(geteuid());
}

bool isWorkingFolderName(const std::string& component) {
    if (!startsWithPrefixInAnyCase(component)) return false;
    const size_t dash = component.find('-', kPrefixLength);
    if (dash == std::string::npos) return isDigits(component, kPrefixLength, component.size());
    return isDigits(component, kPrefixLength, dash) && isDigits(component, dash + 1, component.size());
}

bool pathEntersWorkingFolder(const std::string& path) {
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (isWorkingFolderName(path.substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

int openWorkingFolder(const std::string& folder) {
    const int folderFd = openFolderOf(folder);
    if (folderFd < 0) return -1;
    std::lock_guard<std::mutex> turn(workingFolderTurns());
    int found = -1;
    int index = 0;
    // Another writer into the folder, finishing, may remove the working
    // folder between its making and its opening: that name is tried again.
    for (int attempt = 0; attempt < kOpenAttempts && index < kNames && found < 0; ++attempt) {
        const std::string name = nameAt(index);
        const int fd = openFolderNoFollow(folderFd, name);
        if (fd >= 0) {
            if (isOurs(fd)) {
                found = fd;
            } else {
                close(fd);
                ++index;
            }
        } else if (errno != ENOENT) {
            if (!nameStands(folderFd, name)) break;
            ++index;  // a link, a file, a folder we may not open
        } else if (mkdirat(folderFd, name.c_str(), kPrivate) == 0) {
            found = openJustMade(folderFd, name);
        } else if (errno != EEXIST) {
            break;
        }
    }
    close(folderFd);
    return found;
}

void closeWorkingFolder(int workingFd) {
    struct stat folder;
    if (fstat(workingFd, &folder) == 0 && folder.st_nlink == 0) forgetFolderMadeHere(folder);
    close(workingFd);
}

void forEachWorkingFolder(int folderFd, const std::function<void(int workingFd, const std::string& name)>& visit) {
    std::vector<std::pair<int, std::string>> ours;
    {
        std::lock_guard<std::mutex> turn(workingFolderTurns());
        ours = openOurWorkingFolders(folderFd);
    }
    for (const auto& working : ours) {
        visit(working.first, working.second);
        close(working.first);
    }
}

void removeEmptyWorkingFolders(const std::string& folder) {
    const int folderFd = openFolderOf(folder);
    if (folderFd < 0) return;
    std::lock_guard<std::mutex> turn(workingFolderTurns());
    std::vector<std::pair<int, std::string>> ours = openOurWorkingFolders(folderFd);
    bool removing = true;
    for (auto working = ours.rbegin(); working != ours.rend(); ++working) {
        struct stat removed;
        // A folder of another user among them is not removed, and neither is
        // one of ours before it.
        removing = removing && fstat(working->first, &removed) == 0 &&
                   unlinkat(folderFd, working->second.c_str(), AT_REMOVEDIR) == 0;
        if (removing) forgetFolderMadeHere(removed);
        close(working->first);
    }
    close(folderFd);
}
