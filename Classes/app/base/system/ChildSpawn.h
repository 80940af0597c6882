// Starting other programs for the scripts and the package installer: an
// argument vector given straight to posix_spawn (the program looked up on
// PATH when its name has no slash), no shell, and no descriptor but the
// standard three passed on.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The child's pid, or -1 with errno set when it could not be started
// (a missing program is found before this returns). A working directory,
// when given, becomes the child's current directory.
pid_t spawnChild(const std::vector<std::string>& arguments, const std::string& workingDirectory = std::string());

// Reaps a child nobody waits for any more once it ends, so it never lingers
// as a zombie; the child itself keeps running.
void reapWhenDone(pid_t pid);

// What a child's wait status means as an exit code: the code it exited with,
// 128 + the signal for a child ended by a signal.
unsigned int exitCodeOfStatus(int status);
