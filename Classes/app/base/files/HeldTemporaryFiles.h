// Temporary files that their writer holds locked (flock) for as long as they
// stand under their name. A process killed while it writes one leaves it
// unlocked, so whoever clears such leftovers away tells them from the live
// temporaries of other threads and processes, which it must never take.
#pragma once

#include <sys/types.h>

// Locks a temporary the caller has just created (O_EXCL) on the descriptor.
// False when a remover found it before the lock and holds or has removed it:
// the caller then closes it and takes another name. Where the file system has
// no locks the temporary stays unlocked, and no remover can take it either.
// The lock lasts until every descriptor of that open file is closed.
bool lockNewTemporary(int fd);

// Removes the file the name leads to in the folder (a descriptor) when it is
// a regular file of this user or of `otherOwner` that nobody holds locked: a
// file system that gives every entry one owner (a FAT or CIFS mount with a
// fixed owner) gives it to the temporaries we made there. A symbolic link, a
// folder or a live temporary stays.
bool removeUnheldTemporary(int folderFd, const char* name, uid_t otherOwner);
