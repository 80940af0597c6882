// See HeldTemporaryFiles.h. A remover only unlinks a name that still leads to
// the very file it holds locked.
#include "HeldTemporaryFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool lockNewTemporary(int fd) {
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
    struct stat own;
    return fstat(fd, &own) == 0 && own.st_nlink > 0;
}

bool removeUnheldTemporary(int folderFd, const char* name, uid_t otherOwner) {
    struct stat named;
    if (fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)) return false;
    const int fd = openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat opened;
    bool removed = false;
    if (fstat(fd, &opened) == 0 && sameFile(opened, named) &&
        (opened.st_uid == geteuid() || opened.st_uid == otherOwner) &&
        flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Its writer may have renamed it away (and a new one taken the name)
        // between the look-up and the lock.
        removed = fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named) &&
                  unlinkat(folderFd, name, 0) == 0;
    }
    close(fd);
    return removed;
}
