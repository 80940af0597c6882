// The program's start: the same steps in the same order as the Windows
// entry point, called by main with the process's arguments.
#pragma once

// Returns the run loop's exit code, or 1 when the game window cannot be created.
int runGame(int argc, const char* const* argv);
