// A module's version file is also its file list: groups of {"path", "files"}
// where each file entry is [name, size as decimal text, lower-case MD5].
#pragma once

#include <string>
#include <vector>

#include "ModuleJob.h"

struct FileListResult {
    bool valid = false;
    std::string unsafePath;  // set when an entry would leave the module's folder or enter a working folder
    std::vector<FileListItem> items;
};

// Parses the list of module m. Every entry becomes an item with the
// relative path m + group path + name; the caller drops current files.
// A path that is not a safe relative path, or that enters a working folder
// (WorkingFolders.h), makes the whole list unusable.
FileListResult parseFileListItems(const std::string& module, const std::string& body);

// The items to fetch: those whose local copy (found on the search path, read
// raw) is missing or has another MD5.
FileListResult parseFileList(const std::string& module, const std::string& body);
