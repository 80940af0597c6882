// The updater's folders: the working folder (the resource root, where
// installed files go and "appversion.json" is written) and the update folder
// beside the executable (where downloads wait until a whole module is
// fetched), with the file copy the updater uses.
#pragma once

#include <set>
#include <string>

#include "FolderRemoval.h"  // removeFolderContents, the delete the updater uses

// The process's current directory.
std::string getCurrentDirectory();
// The current directory as taken on the first call.
const std::string& getWorkingFolder();
// The executable's folder + "/VeldraUpdate", built on the first call.
const std::string& getUpdateFolder();
// Points both at other folders (tests run several processes at once).
void setWorkingFolder(const std::string& path);
void setUpdateFolder(const std::string& path);

class HeldWorkingFolders;

// Copies source to target, creating the target's folders, replacing an
// existing target. The bytes go to a temporary file in a working folder of
// the target's folder (TemporaryFile.h) that is renamed over it, so the
// target is never left half written. With `held` that working folder is the
// one it holds for the target's folder, kept for the next file; without, it
// goes again once empty.
bool copyFileCreatingFolders(const std::string& source, const std::string& target,
                             HeldWorkingFolders* held = nullptr);

// Puts source in place of target, creating the target's folders, replacing
// an existing target at once: by a rename where both lie on one file system
// (source is then gone), else by the copy above through the working folder
// `held` holds. The file gets the mode installed files have (0644).
bool moveOrCopyFileCreatingFolders(const std::string& source, const std::string& target,
                                   HeldWorkingFolders& held);

// Puts on disk what was written into the file systems the folders lie on:
// one syncfs per file system. False when a folder cannot be opened or a
// sync reported an error.
bool putFileSystemsOnDisk(const std::set<std::string>& folders);

// Writes the bytes to the file through a temporary file and a rename.
bool writeFileAtomically(const std::string& path, const std::string& bytes);

// Deletes the temporaries that a process ended in the middle of one of the
// writes above left in the working folders of root + "/" + folder (folder:
// "" for the root itself, or a relative path), walking below the root
// without following a symbolic link, and removes those working folders once
// empty (LeftoverTemporaries.h). Answers how many files were deleted.
int removeLeftoverTemporariesIn(const std::string& root, const std::string& folder);
