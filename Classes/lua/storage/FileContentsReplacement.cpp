// See FileContentsReplacement.h.
#include "FileContentsReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "DescriptorWrite.h"
#include "TemporaryFile.h"
#include "WorkingFolders.h"

namespace {

// Links followed before a path counts as a loop, as the kernel counts them.
constexpr int kMostLinksFollowed = 40;

std::string folderOf(const std::string& path) {
    return path.substr(0, path.find_last_of('/') + 1);
}

// The name a path leads to once its symbolic links are followed, whether or
// not a file stands there yet (a link that leads nowhere is written through
// to the name it gives); empty for a loop.
std::string followedPath(const std::string& path) {
    std::string current = path;
    for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        char target[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof target) return std::string();
        const std::string named(target, static_cast<size_t>(length));
        current = named[0] == '/' ? named : folderOf(current) + named;
    }
    return std::string();
}

// Whether the folder refuses every new entry to this process (no write or
// search permission, or a folder marked unchangeable), as opposed to one that
// takes entries but had no room or no free name for a temporary just now.
bool folderTakesNoNewEntry(const std::string& folder) {
    const char* name = folder.empty() ? "." : folder.c_str();
    if (faccessat(AT_FDCWD, name, W_OK | X_OK, AT_EACCESS) == 0) return false;
    return errno == EACCES || errno == EPERM;
}

// Sets aside the room the new contents need beyond what the file holds, so a
// full disk shows before an old byte is overwritten. A file system that sets
// nothing aside takes the contents only where they fit in what the file
// already occupies.
bool secureLength(int fd, const struct stat& existing, size_t size) {
    if (size == 0) return true;
    if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) return true;
    if (errno != EOPNOTSUPP) return false;
    return static_cast<unsigned long long>(existing.st_blocks) * 512 >= size;
}

// Writes the existing plain file in place: every byte of it stays until the
// new length is secured, and the file is cut to the new length only once
// the new bytes are written. Another kind of file found at the name by then
// is left as it is.
bool writeInPlace(const std::string& path, const void* data, size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat existing;
    const bool plain = fstat(fd, &existing) == 0 && S_ISREG(existing.st_mode);
    const bool written = plain && fcntl(fd, F_SETFL, 0) == 0 && secureLength(fd, existing, size) &&
                         writeAllToDescriptor(fd, data, size) && ftruncate(fd, static_cast<off_t>(size)) == 0 &&
                         fsync(fd) == 0;
    // Room set aside past a length that stayed is given back.
    if (plain && !written) ftruncate(fd, existing.st_size);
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

enum class Replaced { Yes, No, NoTemporary };

Replaced replaceThroughTemporary(const std::string& file, bool exists, const struct stat& existing, const void* data,
                                 size_t size) {
    Replaced replaced = Replaced::NoTemporary;
    {
        TemporaryFile temporary(file);
        if (temporary.created()) {
            const int fd = temporary.descriptor();
            bool written = (!exists || takeOverAttributes(fd, existing)) &&
                           writeAllToDescriptor(fd, data, size) && fsync(fd) == 0;
            written = temporary.closeWriting() && written;
            replaced = written && temporary.place() ? Replaced::Yes : Replaced::No;
        }
    }
    removeEmptyWorkingFolders(folderOf(file));
    return replaced;
}

}  // namespace

bool replaceFileContents(const std::string& path, const void* data, size_t size) {
    const std::string file = followedPath(path);
    if (file.empty()) return false;
    struct stat existing;
    const bool exists = stat(file.c_str(), &existing) == 0;
    // A FIFO, a device or a folder is no file to give contents to, and
    // opening some of them would wait for a peer that never comes.
    if (exists && !S_ISREG(existing.st_mode)) return false;
    // A file we may not write stays as it is, however writable its folder.
    if (exists && faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) return false;
    // A rename would part the file from its other names.
    if (exists && existing.st_nlink > 1) return writeInPlace(file, data, size);

    const Replaced replaced = replaceThroughTemporary(file, exists, existing, data, size);
    if (replaced != Replaced::NoTemporary) return replaced == Replaced::Yes;
    // Only a folder that takes no entry at all (a read-only folder holding a
    // writable file) has the file written where it stands; one that had no
    // room or no free name for a temporary keeps the file as it was.
    return exists && folderTakesNoNewEntry(folderOf(file)) && writeInPlace(file, data, size);
}
