// Creating the folders on a path before a file is written there. Both '/'
// and '\\' separate folders, because scripts written for the Windows client
// pass paths with backslashes.
#pragma once

#include <string>

// Creates every missing folder on the path (everything up to the last
// separator; a path ending in a separator names a folder). Each folder that
// is created is reported to the game log as "creating <folder>..." and
// "folder = <path>". Returns false when a folder could not be created.
bool makeSureFileCanBeSaved(const std::string& path);

// The same without any logging, for the game log itself (which must not
// call itself while it opens its file).
bool createFoldersOnPath(const std::string& path);
