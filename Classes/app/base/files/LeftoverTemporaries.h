// Clearing away the temporaries (TemporaryFile.h) that a writer killed
// midway left behind. Only the working folders of ours are looked into, and
// in them only regular files named as temporaries that no writer holds
// locked, of this user or of the working folder's owner (where the file
// system gives every entry one owner, our temporaries carry that one). A
// file anywhere else, whatever its name, is never touched.
#pragma once

#include <string>
#include <vector>

// Removes the leftovers in the working folders of the folder `below` inside
// `root`. `root` ("" or ending with '/') is taken as it is named; `below`
// ("" or a relative path ending with '/') is walked without following a
// symbolic link, so a link there leads the clean-up nowhere. Answers the
// paths removed (root + below + working folder + '/' + name). Costs a few
// look-ups when there is no working folder, whatever the folder holds.
std::vector<std::string> removeLeftoverTemporaries(const std::string& root, const std::string& below);
