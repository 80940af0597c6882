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

// Copies source to target, creating the target's folders, replacing an
// existing target. The bytes go to a temporary file beside the target that is
// renamed over it, so the target is never left half written.
bool copyFileCreatingFolders(const std::string& source, const std::string& target);

// Creates a new temporary file beside the target, in its folder so that a
// rename stays on one file system, named target + ".part" + six letters or
// digits (the form removeLeftoverTemporaries knows), with the mode of any new
// file (0666 less the umask). Answers its descriptor (open for reading and
// writing) with its path, or -1. The temporary is locked on that open file
// (HeldTemporaryFiles.h) until its last descriptor is closed; a writer keeps
// one until the temporary has left its name.
int createTemporaryBeside(const std::string& target, std::string& tempPath);

// Writes the bytes to the file through a temporary file and a rename.
bool writeFileAtomically(const std::string& path, const std::string& bytes);

// Deletes the temporary files that a process ended in the middle of one of
// the writes above left in the folder: only regular files of this user (or of
// the folder's owner, which a fixed-owner mount gives every entry) named
// after one of the given file names (name + ".part" + six letters or digits)
// that no writer holds locked. Answers how many were deleted.
int removeLeftoverTemporaries(const std::string& folder, const std::set<std::string>& names);
