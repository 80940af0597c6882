// See LeftoverTemporaries.h.
#include "LeftoverTemporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "HeldTemporaryFiles.h"
#include "TemporaryFileName.h"
#include "WorkingFolders.h"

namespace {

// Opens the folder below the root one component at a time, none of them
// followed through a link; -1 when one is missing, no folder, or "." or "..".
int openBelowNoFollow(const std::string& root, const std::string& below) {
    // The root itself may be a link, as O_NOFOLLOW is absent here; an empty root means the current
    // folder.
    int fd = open(root.empty() ? "." : root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    size_t start = 0;
    while (fd >= 0 && start < below.size()) {
        size_t end = below.find('/', start);
        if (end == std::string::npos) end = below.size();
        const std::string component = below.substr(start, end - start);
        start = end + 1;
        // A doubled or leading '/' gives an empty component, so "a//b/" opens "a" and then "b".
        if (component.empty()) continue;
        // O_NOFOLLOW guards only the last component of a path, hence one openat per component;
        // ".." is refused because it would climb out of the root.
        const int next = component == "." || component == ".."
                             ? -1
                             : openat(fd, component.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // The parent is closed whether or not the next component opened; a -1 then ends the loop
        // and is the answer.
        close(fd);
        fd = next;
    }
    return fd;
}

void removeUnheldIn(int workingFd, const std::string& prefix, std::vector<std::string>& removed) {
    struct stat working;
    if (fstat(workingFd, &working) != 0) return;
    // The listing takes a descriptor of its own: the caller closes workingFd.
    const int listingFd = fcntl(workingFd, F_DUPFD_CLOEXEC, 0);
    if (listingFd < 0) return;
    // Once fdopendir succeeds, closedir also closes listingFd; when it fails the pointer is empty
    // and runs no deleter, so the descriptor is closed by hand.
    std::unique_ptr<DIR, int (*)(DIR*)> listing(fdopendir(listingFd), closedir);
    if (!listing) {
        close(listingFd);
        return;
    }
    while (const dirent* entry = readdir(listing.get())) {
        // The name is tested first, so other entries, "." and ".." included, are never opened or
        // locked.
        if (isTemporaryFileName(entry->d_name) && removeUnheldTemporary(workingFd, entry->d_name, working.st_uid))
            removed.push_back(prefix + entry->d_name);
    }
}

}  // namespace

std::vector<std::string> removeLeftoverTemporaries(const std::string& root, const std::string& below) {
    std::vector<std::string> removed;
    const int folderFd = openBelowNoFollow(root, below);
    if (folderFd < 0) return removed;
    // forEachWorkingFolder closes each workingFd after the visit, so only folderFd is left to
    // close here.
    forEachWorkingFolder(folderFd, [&](int workingFd, const std::string& name) {
        removeUnheldIn(workingFd, root + below + name + "/", removed);
    });
    close(folderFd);
    return removed;
}
