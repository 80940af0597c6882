// A small writer of minidump files ("MDMP": header, stream directory, system
// information, exception, the crashing thread with its registers and stack
// memory, and the module list), the format crash-report tools read.
//
// Everything the writer does in the fault handler is a system call on
// memory it owns statically: no allocation, no locks, no stdio. What needs
// more work (the system description) is gathered once, up front.
#pragma once

#include <signal.h>
#include <sys/types.h>

namespace minidump {

// Gathers what does not change while the process runs (processor, kernel,
// the executable's path). Call once before a fault can happen.
void prepare();

// Writes the dump of the faulting thread to the open descriptor. `context`
// is the signal handler's ucontext (may be null). False when a write failed.
bool write(int fd, pid_t threadId, const siginfo_t* info, const void* context);

// The loaded modules, in the order the dump lists them (the executable
// first, then the others in address order). Filled by `write` (or by
// `collectModules`); the paths stay valid until the next collection.
int collectModules();
int moduleCount();
const char* modulePath(int index);

}  // namespace minidump
