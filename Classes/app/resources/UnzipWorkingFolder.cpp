// See UnzipWorkingFolder.h. The folder is made private (0700): only its
// user's extractions put files into it (where the file system keeps modes).
#include "UnzipWorkingFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <mutex>
#include <set>
#include <utility>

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

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The working folders this process made and has not removed. Each file of
// an extraction opens its folder's working folder anew, so a folder made by
// the first file must still count as ours for the next, even where the file
// system gave it another owner than this user and the folder around it
// (NFS with all_squash or root_squash gives new entries its anonymous user).
class FoldersMadeHere {
 public:
    void remember(const struct stat& folder) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_made.insert(key(folder));
    }
    void forget(const struct stat& folder) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_made.erase(key(folder));
    }
    bool contains(const struct stat& folder) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_made.count(key(folder)) != 0;
    }

 private:
    static std::pair<dev_t, ino_t> key(const struct stat& folder) { return {folder.st_dev, folder.st_ino}; }

    std::mutex m_mutex;
    std::set<std::pair<dev_t, ino_t>> m_made;
};

// Making, judging and removing working folders take turns within the
// process: another thread must not judge a folder this one has just made
// before it is remembered as made here.
std::mutex& workingFolderTurns() {
    static std::mutex* turns = new std::mutex();  // never destroyed: extractions may outlive exit
    return *turns;
}

FoldersMadeHere& foldersMadeHere() {
    static FoldersMadeHere* made = new FoldersMadeHere();  // never destroyed: extractions may outlive exit
    return *made;
}

int openFolderNoFollow(const std::string& path) {
    return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// A working folder found in place is ours when it is this user's or has the
// owner of the folder it stands in. Where a file system gives every entry
// one owner whoever makes it (FAT, exFAT or NTFS mounted with uid=, CIFS with
// uid=), that owner is what the folders we make there get. And whoever owns
// the folder it stands in already decides what every name there leads to,
// the files we place beside it included, so a working folder of theirs gives
// them nothing more; the clean-up in it takes only files of that owner.
bool ownedAsOurs(int fd) {
    struct stat own;
    struct stat around;
    if (fstat(fd, &own) != 0) return false;
    if (own.st_uid == geteuid() || foldersMadeHere().contains(own)) return true;
    return fstatat(fd, "..", &around, 0) == 0 && around.st_dev == own.st_dev && around.st_uid == own.st_uid;
}

int openExisting(const std::string& path) {
    const int fd = openFolderNoFollow(path);
    if (fd < 0) return -1;
    if (!ownedAsOurs(fd)) {
        close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

// Opens the folder this call's mkdir has just made: it is ours whatever owner
// the file system gives it (NFS with all_squash gives every new entry its
// anonymous user), as long as the name still leads to that very folder. Only who may
// remove entries of the folder around it could put another in its place
// before the first look, and they decide what our files' names lead to anyway.
int openJustMade(const std::string& path) {
    struct stat made;
    if (lstat(path.c_str(), &made) != 0 || !S_ISDIR(made.st_mode)) return -1;
    const int fd = openFolderNoFollow(path);
    if (fd < 0) return -1;
    struct stat opened;
    if (fstat(fd, &opened) != 0 || !sameFile(opened, made)) {
        close(fd);
        return -1;
    }
    foldersMadeHere().remember(opened);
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
    std::lock_guard<std::mutex> turn(workingFolderTurns());
    // Another extraction into the folder, finishing, may remove the working
    // folder between its making and its opening.
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        int fd = openExisting(path);
        if (fd >= 0 || !create || errno != ENOENT) return fd;
        if (mkdir(path.c_str(), 0700) != 0) {
            if (errno != EEXIST) return -1;
            continue;
        }
        // When it is gone or another stands in its place, the next round
        // judges whatever stands there then.
        if ((fd = openJustMade(path)) >= 0) return fd;
    }
    return -1;
}

void removeEmptyUnzipWorkingFolder(const std::string& folder) {
    const std::string path = pathIn(folder);
    std::lock_guard<std::mutex> turn(workingFolderTurns());
    struct stat removed;
    if (lstat(path.c_str(), &removed) == 0 && rmdir(path.c_str()) == 0) foldersMadeHere().forget(removed);
}
