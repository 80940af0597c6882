// Module names and application names from the launch text become folder
// names under the program's own folders, so only a plain folder name is
// accepted: never a path that could leave those folders.
#pragma once

#include <string>

// True for a non-empty name without '/', '\\', "..", NUL, and not ".".
bool isPlainFolderName(const std::string& name);
