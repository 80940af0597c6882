// Crash reports. When native code faults, the handler writes into the
// folder "QVBugReport" beside the executable:
//   "dump.dmp"     a minidump of the faulting thread (MinidumpWriter.h);
//   "userid.dat"   the player's user id, 4 bytes little-endian;
//   "modules.dat"  UTF-16LE: every loaded module's path, then the Lua call
//                  stack, each followed by CR LF;
// copies the fatal text beside the game log ("game.log.bak"), starts the
// reporter tool "QVBugReport.exe" from the executable's folder when it is
// there, and lets the process end with the fault's signal.
#pragma once

#include <cstdint>
#include <string>

// Empties the dump folder (creating it when missing) and installs the fault
// handlers on an alternate stack. Called once at start-up, on the main
// thread, which is the only thread whose fault report carries the Lua stack.
void installCrashHandler();

// "<writable folder>/dump": the program's own folder for bug-report files.
// Set by installCrashHandler; before that, where it will be.
std::string getDumpFolder();

// The user id written into crash reports; 0 until the scripts set one.
void setBugReportUserId(uint32_t userId);
uint32_t getBugReportUserId();

// The Lua state's "debug.traceback()" as text (its error message when the
// call fails; empty without a Lua engine).
std::string getLuaTraceback();

// The fatal text to the game log and to the copy beside it, with the
// numbered lines that show how far it got. Null means the Lua call stack.
void logFatalError(const char* text);
