// Lets a privileged test see what a file system mounted with a fixed owner
// (FAT or exFAT with uid=, CIFS with uid=, NFS with all_squash) does to the
// service: while an instance lives, what this thread and the threads it starts
// create belongs to the given user, while the process keeps its own user id
// and its rights. Elsewhere active() is false and nothing changes.
#pragma once

#include <sys/types.h>

class FilesOwnedByAnotherUser {
 public:
    explicit FilesOwnedByAnotherUser(uid_t owner);
    ~FilesOwnedByAnotherUser();
    FilesOwnedByAnotherUser(const FilesOwnedByAnotherUser&) = delete;
    FilesOwnedByAnotherUser& operator=(const FilesOwnedByAnotherUser&) = delete;

    bool active() const { return m_active; }

 private:
    int m_securityBits = -1;  // as they were, when they were changed
    bool m_active = false;
};
