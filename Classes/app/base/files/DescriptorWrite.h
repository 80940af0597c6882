// Writing a whole buffer to a file descriptor: write() may take part of it
// or be interrupted by a signal, and every writer of files needs the loop.
#pragma once

#include <cstddef>

// Writes every byte, retrying after interruptions; false when a write fails
// (or writes nothing).
bool writeAllToDescriptor(int fd, const void* data, size_t size);
