// See FileContentsReplacement.h.
#include "FileContentsReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "DescriptorWrite.h"
#include "TemporaryFile.h"
#include "WorkingFolders.h"

namespace {

// Opens the file as "wb" would: created with the mode any new file gets, or
// truncated, following a symbolic link.
bool writeInPlace(const std::string& path, const void* data, size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = writeAllToDescriptor(fd, data, size);
    return close(fd) == 0 && written;
}

// Gives the temporary the permission bits, owner and group of the file it
// replaces; false when it cannot take them.
bool takeOverAttributes(int fd, const struct stat& existing) {
    struct stat own;
    if (fstat(fd, &own) != 0) return false;
    if ((own.st_uid != existing.st_uid || own.st_gid != existing.st_gid) &&
        fchown(fd, existing.st_uid, existing.st_gid) != 0)
        return false;
    return fchmod(fd, existing.st_mode & 0777) == 0;
}

// The file a path names once its symbolic links are followed; empty when a
// link leads nowhere (writing then creates the link's target).
std::string followedPath(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

}  // namespace

bool replaceFileContents(const std::string& path, const void* data, size_t size) {
    const std::string file = followedPath(path);
    if (file.empty()) return writeInPlace(path, data, size);
    struct stat existing;
    const bool exists = stat(file.c_str(), &existing) == 0;
    // A file we may not write stays as it is (opening it fails), however
    // writable its folder.
    if (exists && (!S_ISREG(existing.st_mode) || existing.st_nlink > 1 ||
                   faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0))
        return writeInPlace(file, data, size);

    bool attributes = false;
    bool written = false;
    bool placed = false;
    {
        TemporaryFile temporary(file);
        if (temporary.created()) {
            const int fd = temporary.descriptor();
            attributes = !exists || takeOverAttributes(fd, existing);
            written = attributes && writeAllToDescriptor(fd, data, size) && fsync(fd) == 0;
            written = temporary.closeWriting() && written;
            placed = written && temporary.place();
        }
    }
    removeEmptyWorkingFolders(file.substr(0, file.find_last_of('/') + 1));
    if (placed) return true;
    // A failed write keeps the old contents; where only the temporary could
    // not stand in for the file, the file is written as it stands.
    if (attributes && !written) return false;
    return writeInPlace(file, data, size);
}
