// Deleting a folder tree, for the updater, the crash handler and the
// scripts. Symbolic links are removed, never followed, so a link planted in
// a downloaded tree can never lead the delete outside it.
#pragma once

#include <string>

// Deletes every file and subfolder of the folder, and the folder itself
// unless keepRoot. Symbolic links are removed, never followed. False for an
// empty or missing path or a folder that cannot be listed; true otherwise,
// whatever single deletions failed.
bool removeFolderContents(const std::string& path, bool keepRoot);
// The same for the scripts and the crash handler: 1 when processed, else 0.
int removeDirectory(const std::string& path, bool keepRoot);
