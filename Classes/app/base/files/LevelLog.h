// The levelled file log "log/kestrelSLG.log" (relative to the current
// folder): one line per call, "[month-day-hour:minute:second level]" and the
// text, with a carriage return and line feed. Meant for one thread.
#pragma once

#include <ctime>
#include <string>

class LevelLog {
public:
    enum Level { Level_Debug = 0, Level_Normal = 1, Level_Warning = 2, Level_Exception = 3 };

    // The process-wide log; made on first use, which creates the folder "log".
    static LevelLog* getInstance();

    // Appends one line at the local time. A level outside 0..3 has no name
    // and its line is dropped, as is a line whose file cannot be opened.
    void write(int level, const char* text);
    void removeFile();

    static const char* kFolder;
    static const char* kFilePath;

    // The line for a given local time, without the line end; empty for a
    // level outside 0..3.
    static std::string formatLine(const std::tm& localTime, int level, const char* text);

private:
    LevelLog();
};
