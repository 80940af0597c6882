// The working folders (WorkingFolders.h) this process made and has not yet
// removed. Where the file system chooses the owner of new entries (NFS with
// all_squash, FAT or CIFS mounted with a fixed owner) a folder we made need
// not carry our user id, so what makes it ours is that we made it. That
// counts only while it is the very folder made: each is held open, so its
// inode cannot pass to another folder while it is remembered, and it counts
// while it is still linked with the owner and mode it had when made. One
// found removed, or with another owner or mode, is forgotten.
#pragma once

#include <sys/stat.h>

// Remembers the folder open at the descriptor as made here (the descriptor
// stays the caller's).
void rememberFolderMadeHere(int folderFd);

// Whether the folder of that status is one this process made and it still
// stands as made.
bool isFolderMadeHere(const struct stat& folder);

// Forgets the folder, once removed.
void forgetFolderMadeHere(const struct stat& folder);
