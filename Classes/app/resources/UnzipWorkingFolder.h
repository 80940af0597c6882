// Where an extraction keeps its temporary files: a hidden folder of its own
// beside the files it places, named ".unzip-work-" and the user id, so a
// clean-up after a killed extraction looks only there and never at the
// files around it. Each folder that receives files gets one (a rename
// cannot cross file systems, and a folder inside a target may be a mount
// point or a link to elsewhere); the user id in the name keeps users who
// share a folder out of each other's. Archive entries may not use such a
// name, so nothing an archive extracts can land in one.
#pragma once

#include <string>

// The working folder's name for this process's user.
std::string unzipWorkingFolderName();

// Whether a path component is the name of a working folder (of any user, in
// any letter case, as a file system may ignore case).
bool isUnzipWorkingFolderName(const std::string& component);

// Whether any component of the normalised entry name ('/' between
// components) is a working folder's name.
bool entryNameEntersWorkingFolder(const std::string& name);

// Opens the working folder inside `folder` ("" or ending with '/'), making it
// first when `create` is set and it does not exist. The folder this call made
// is used whatever owner the file system gives it; one found in place must be
// this user's or have the owner of `folder` (on a file system that gives every
// entry one owner, that one). A name that is no folder, a symbolic link or a
// folder of another user is not used: -1, as when it is missing or cannot be
// made.
int openUnzipWorkingFolder(const std::string& folder, bool create);

// Removes the working folder inside `folder` when nothing is left in it.
void removeEmptyUnzipWorkingFolder(const std::string& folder);
