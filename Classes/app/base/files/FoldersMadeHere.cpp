// See FoldersMadeHere.h.
#include "FoldersMadeHere.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>

namespace {

struct MadeFolder {
    int heldFd;  // keeps the inode from being given to another folder
    uid_t owner;
    mode_t mode;
};

using FolderKey = std::pair<dev_t, ino_t>;

// Device and inode identify the folder itself, so a rename within its file system keeps the same
// key.
FolderKey keyOf(const struct stat& folder) {
    return {folder.st_dev, folder.st_ino};
}

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
mode_t permissionsOf(const struct stat& folder) {
    return folder.st_mode & 07777;
}

class FoldersMadeHere {
 public:
    void remember(int folderFd) {
        struct stat made;
        if (fstat(folderFd, &made) != 0) return;
        // The record holds its own duplicate, so the caller may close folderFd afterwards.
        const int held = fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
        if (held < 0) return;  // not trusted later: the inode could pass on
        std::lock_guard<std::mutex> lock(m_mutex);
        // An older record under this key is removed first, because overwriting it would leave its
        // descriptor open.
        forgetLocked(keyOf(made));
        m_made[keyOf(made)] = MadeFolder{held, made.st_uid, permissionsOf(made)};
    }

    bool standsAsMade(const struct stat& folder) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_made.find(keyOf(folder));
        if (found == m_made.end()) return false;
        const MadeFolder& made = found->second;
        struct stat held;
        // Two views must match the record: the held descriptor's present state and the caller's
        // stat result. A link count of zero means the folder has been deleted.
        const bool asMade = fstat(made.heldFd, &held) == 0 && held.st_nlink > 0 && held.st_uid == made.owner &&
                            permissionsOf(held) == made.mode && folder.st_uid == made.owner &&
                            permissionsOf(folder) == made.mode;
        // A mismatch drops the record, so putting the old permissions back later does not make the
        // folder count again until it is remembered anew.
        if (!asMade) forgetLocked(found->first);
        return asMade;
    }

    void forget(const struct stat& folder) {
        std::lock_guard<std::mutex> lock(m_mutex);
        forgetLocked(keyOf(folder));
    }

 private:
    // Callers already hold m_mutex, which cannot be locked twice by one thread, so this must not
    // lock it.
    void forgetLocked(const FolderKey& key) {
        const auto found = m_made.find(key);
        if (found == m_made.end()) return;
        close(found->second.heldFd);
        m_made.erase(found);
    }

    std::mutex m_mutex;
    std::map<FolderKey, MadeFolder> m_made;
};

FoldersMadeHere& foldersMadeHere() {
    static FoldersMadeHere* made = new FoldersMadeHere();  // never destroyed: writers may outlive exit
    return *made;
}

}  // namespace

void rememberFolderMadeHere(int folderFd) {
    foldersMadeHere().remember(folderFd);
}

bool isFolderMadeHere(const struct stat& folder) {
    return foldersMadeHere().standsAsMade(folder);
}

void forgetFolderMadeHere(const struct stat& folder) {
    foldersMadeHere().forget(folder);
}
