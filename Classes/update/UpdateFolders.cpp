// POSIX file operations: temporary files renamed into place.
#include "UpdateFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

#include "DescriptorWrite.h"
#include "ExeDirectory.h"
#include "FolderCreation.h"
#include "HeldTemporaryFiles.h"
#include "RandomFileName.h"

namespace {

std::string& workingFolder() {
    static std::string folder;
    return folder;
}

std::string& updateFolder() {
    static std::string folder;
    return folder;
}

const char kTemporaryMark[] = ".part";
const size_t kTemporaryMarkLength = sizeof(kTemporaryMark) - 1;
const size_t kTemporaryUniqueLength = 6;
const int kTemporaryNameAttempts = 100;

// A second descriptor keeps the temporary locked from the close, which shows
// a late write error, until it has left its name.
bool finishTemporary(int fd, const std::string& tempPath, const std::string& target, bool ok) {
    const int lockFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (lockFd < 0) ok = false;
    if (fchmod(fd, 0644) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    const bool placed = ok && std::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!placed) unlink(tempPath.c_str());
    if (lockFd >= 0) close(lockFd);
    return placed;
}

// Whether the name is one of the names + ".part" + six letters or digits.
bool isTemporaryOf(const std::string& name, const std::set<std::string>& names) {
    const size_t suffixLength = kTemporaryMarkLength + kTemporaryUniqueLength;
    if (name.size() <= suffixLength) return false;
    const size_t mark = name.size() - suffixLength;
    if (name.compare(mark, kTemporaryMarkLength, kTemporaryMark) != 0) return false;
    for (size_t i = mark + kTemporaryMarkLength; i < name.size(); ++i) {
        if (!isRandomFileNameCharacter(name[i])) return false;
    }
    return names.count(name.substr(0, mark)) != 0;
}

}  // namespace

int createTemporaryBeside(const std::string& target, std::string& tempPath) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        tempPath = target + kTemporaryMark + randomFileNameCharacters(kTemporaryUniqueLength);
        // Mode 0666 as for any new file: the umask (or a default ACL) decides.
        const int fd = open(tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return -1;
        if (fd < 0) continue;
        if (lockNewTemporary(fd)) return fd;
        close(fd);  // a remover took it before the lock
    }
    return -1;
}

std::string getCurrentDirectory() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof(buffer)) != nullptr ? std::string(buffer) : std::string();
}

const std::string& getWorkingFolder() {
    if (workingFolder().empty()) workingFolder() = getCurrentDirectory();
    return workingFolder();
}

const std::string& getUpdateFolder() {
    if (updateFolder().empty()) updateFolder() = getExeDirectory() + "/VeldraUpdate";
    return updateFolder();
}

void setWorkingFolder(const std::string& path) {
    workingFolder() = path;
}

void setUpdateFolder(const std::string& path) {
    updateFolder() = path;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes) {
    if (!makeSureFileCanBeSaved(path)) return false;
    std::string tempPath;
    const int fd = createTemporaryBeside(path, tempPath);
    if (fd < 0) return false;
    return finishTemporary(fd, tempPath, path, writeAllToDescriptor(fd, bytes.data(), bytes.size()));
}

bool copyFileCreatingFolders(const std::string& source, const std::string& target) {
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    if (!makeSureFileCanBeSaved(target)) {
        close(in);
        return false;
    }
    std::string tempPath;
    const int out = createTemporaryBeside(target, tempPath);
    if (out < 0) {
        close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(in, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) ok = false;
        if (count <= 0) break;
        if (!writeAllToDescriptor(out, buffer, static_cast<size_t>(count))) {
            ok = false;
            break;
        }
    }
    close(in);
    return finishTemporary(out, tempPath, target, ok);
}

int removeLeftoverTemporaries(const std::string& folder, const std::set<std::string>& names) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return 0;
    // Where the file system gives every entry one owner (a FAT or CIFS mount
    // with a fixed owner), the temporaries we made carry the folder's owner.
    struct stat folderInfo;
    const uid_t folderOwner = fstat(dirfd(dir), &folderInfo) == 0 ? folderInfo.st_uid : geteuid();
    std::vector<std::string> leftovers;
    while (dirent* entry = readdir(dir)) {
        if (isTemporaryOf(entry->d_name, names)) leftovers.push_back(folder + "/" + entry->d_name);
    }
    closedir(dir);
    int removed = 0;
    for (const std::string& path : leftovers) {
        if (removeUnheldTemporary(AT_FDCWD, path.c_str(), folderOwner)) ++removed;
    }
    return removed;
}
