// Starting other programs: always an argument vector through posix_spawn,
// never a shell, so no text can change what runs. Descriptors above 2 are
// closed in the child.
#pragma once

#include <string>
#include <vector>

// Starts argv[0] (searched on PATH when it has no '/'); -1 when it could not
// be started, else the child's pid.
int startProgram(const std::vector<std::string>& argv);

// Starts the program and waits for it; its exit status, or -1 when it could
// not be started or did not exit normally.
int runProgramAndWait(const std::vector<std::string>& argv);

// Opens an address or file with the desktop's default handler (xdg-open),
// without waiting. Refuses (false) empty texts and texts starting with "-",
// which the handler would read as options.
bool openWithDefaultHandler(const std::string& target);

// Starts this program again with the arguments it was started with
// (/proc/self/cmdline); false when it could not be started.
bool relaunchSelf();
