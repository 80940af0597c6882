// The game log: the program's own diagnostic file "<exe folder>/VeldraGame/game.log".
// One line per call, "[HH:MM:SS] " + text + CRLF, flushed at once so the line
// survives a crash. A new file each run. Safe from any thread.
#pragma once

#include <string>

// Path of the log file, built on the first call.
const std::string& getGameLogPath();

// Moves the log to another file (the current one is closed; the next line
// starts the new file). For tests, which run in parallel processes.
void setGameLogPath(const std::string& path);

// Appends one line. A null text writes an empty line. When the file cannot be
// opened the line is dropped and the next call tries again.
void appLog(const char* text);
void appLog(const std::string& text);
