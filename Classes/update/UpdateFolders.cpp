// POSIX file operations: temporary files renamed into place (TemporaryFile.h).
#include "UpdateFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <functional>
#include <memory>

#include "ExeDirectory.h"
#include "FolderCreation.h"
#include "HeldWorkingFolders.h"
#include "LeftoverTemporaries.h"
#include "TemporaryFile.h"
#include "WorkingFolders.h"

namespace {

// A static inside a function is built on first use, so the folder can be asked for even while
// other static objects are being built.
std::string& workingFolder() {
    static std::string folder;
    return folder;
}

std::string& updateFolder() {
    static std::string folder;
    return folder;
}

const size_t kCopyBufferBytes = 65536;

// Keeps the final slash: "a/b/c.txt" gives "a/b/". Without a slash, npos + 1 wraps to 0 and the
// result is empty.
std::string folderOf(const std::string& target) {
    return target.substr(0, target.find_last_of('/') + 1);
}

// Writes the target through a temporary that `fill` writes, with the mode
// installed files have. The temporary is made in the working folder `held`
// holds for the target's folder; without one the working folder goes again
// once empty.
bool writeThroughTemporary(const std::string& target, const std::function<bool(TemporaryFile&)>& fill,
                           HeldWorkingFolders* held) {
    if (!makeSureFileCanBeSaved(target)) return false;
    const std::string folder = folderOf(target);
    bool placed = false;
    {
        // The inner block destroys the temporary before the empty working folders are removed
        // below.
        const std::unique_ptr<TemporaryFile> made(held != nullptr ? new TemporaryFile(target, *held)
                                                                  : new TemporaryFile(target));
        TemporaryFile& temporary = *made;
        if (!temporary.created()) return false;
        bool ok = fill(temporary);
        // The call stands left of && so that it runs even after a failed fill, as does closing.
        // Only place() depends on every earlier step, so a half-written file is not put at the
        // target.
        ok = temporary.setPermissions(0644) && ok;
        ok = temporary.closeWriting() && ok;
        placed = ok && temporary.place();
    }
    if (held == nullptr) removeEmptyWorkingFolders(folder);
    return placed;
}

bool copyDescriptor(int in, TemporaryFile& out) {
    char buffer[kCopyBufferBytes];
    for (;;) {
        const ssize_t count = read(in, buffer, sizeof(buffer));
        // A read broken off by a signal has delivered nothing and is simply repeated; a count of 0
        // is the end of the file.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        if (count == 0) return true;
        if (!out.write(buffer, static_cast<size_t>(count))) return false;
    }
}

}  // namespace

std::string getCurrentDirectory() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof(buffer)) != nullptr ? std::string(buffer) : std::string();
}

const std::string& getWorkingFolder() {
    // The first answer is kept, so a later change of the current directory does not move the
    // folder. Setting an empty path brings the default back on the next call.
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
    return writeThroughTemporary(
        path, [&](TemporaryFile& temporary) { return temporary.write(bytes.data(), bytes.size()); }, nullptr);
}

bool copyFileCreatingFolders(const std::string& source, const std::string& target, HeldWorkingFolders* held) {
    // Opened before the target is touched, so a missing source creates no folders.
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const bool copied = writeThroughTemporary(
        target, [&](TemporaryFile& temporary) { return copyDescriptor(in, temporary); }, held);
    close(in);
    return copied;
}

bool moveOrCopyFileCreatingFolders(const std::string& source, const std::string& target, HeldWorkingFolders& held) {
    if (!makeSureFileCanBeSaved(target)) return false;
    // The mode is set before the rename, so the file appears at the target with its final mode. A
    // rename cannot cross file systems; then the file is copied and the source stays, so callers
    // cannot count on it being gone.
    if (chmod(source.c_str(), 0644) == 0 && rename(source.c_str(), target.c_str()) == 0) return true;
    return copyFileCreatingFolders(source, target, &held);
}

bool putFileSystemsOnDisk(const std::set<std::string>& folders) {
    std::set<dev_t> synced;
    bool ok = true;
    for (const std::string& folder : folders) {
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat info;
        if (fd < 0 || fstat(fd, &info) != 0) {
            ok = false;
        } else if (synced.insert(info.st_dev).second) {
            ok = syncfs(fd) == 0 && ok;
        }
        if (fd >= 0) close(fd);
    }
    return ok;
}

int removeLeftoverTemporariesIn(const std::string& root, const std::string& folder) {
    // With root "/r" and folder "a/b" the search gets "/r/" and "a/b/", and the cleanup "/r/a/b/".
    // An empty folder adds no slash of its own and means the root itself.
    const std::string below = folder.empty() ? folder : folder + "/";
    const int removed = static_cast<int>(removeLeftoverTemporaries(root + "/", below).size());
    if (removed > 0) removeEmptyWorkingFolders(root + "/" + below);
    return removed;
}
