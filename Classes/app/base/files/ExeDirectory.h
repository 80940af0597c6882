// The folder of the running executable. The game log, the per-application
// data folders and the crash-report folder all live beside the program, not
// beside the current directory, which start-up may move.
#pragma once

#include <string>

// Full path of the folder holding the executable, without a trailing '/'.
// Empty when the path cannot be read.
std::string getExeDirectory();
