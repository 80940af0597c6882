// Where the program keeps its temporary files: a hidden folder of its own in
// each folder that receives files (a rename cannot cross file systems, and a
// folder inside a target may be a mount point or a link to elsewhere), named
// ".unzip-work-" and the user id, so a clean-up after a killed writer looks
// only there and never at the files around it. The user id in the name keeps
// users who share a folder out of each other's.
//
// A working folder is ours when it is this user's, or has the owner of the
// folder it stands in (a file system that gives every entry one owner gives
// it to the folders we make too), or is one this process made and it still
// stands as made (FoldersMadeHere.h). Ours, it is private: one found with a
// mode other than 0700 is set back to 0700, and refused when that does not
// take. A name that leads to anything else (another user's folder, a link,
// dangling or not, a file) is left alone and the next name of ours is taken
// instead: the name with "-1", "-2" and so on after it. Names are looked at
// in that order up to the first that is missing, so every working folder of
// ours is found again as long as no name before it has gone; the folders are
// removed from the last back, and never one before a folder that stays.
// Names are never followed through a link.
#pragma once

#include <functional>
#include <string>

// The working folder's first name for this process's user.
std::string workingFolderName();

// Whether a path component is the name of a working folder (of any user,
// numbered or not, in any letter case, as a file system may ignore case).
bool isWorkingFolderName(const std::string& component);

// Whether any component of the relative path ('/' between components) is a
// working folder's name.
bool pathEntersWorkingFolder(const std::string& path);

// Opens a working folder of ours inside `folder` ("" or ending with '/'),
// making one when no name before the first missing one is ours. -1 when
// `folder` is missing or takes no new folder.
int openWorkingFolder(const std::string& folder);

// Closes a working folder that openWorkingFolder opened, once its write has
// ended. A folder removed meanwhile (by another writer, or with the folder
// around it) is forgotten as made here, so nothing of it stays open.
void closeWorkingFolder(int workingFd);

// Calls `visit` with each working folder of ours inside the folder open at
// `folderFd`, open at a descriptor that is closed afterwards, and its name.
void forEachWorkingFolder(int folderFd, const std::function<void(int workingFd, const std::string& name)>& visit);

// Removes the working folders of ours inside `folder` that are empty.
void removeEmptyWorkingFolders(const std::string& folder);
