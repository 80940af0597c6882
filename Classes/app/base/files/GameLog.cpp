// One process-wide file and one recursive lock. The lock is recursive because
// the crash handler may log on a thread that is already inside appLog; the
// file is opened lazily by the first line so that folders are created only
// when something is actually logged.
#include "GameLog.h"

#include <cstdio>
#include <ctime>
#include <mutex>

#include "ExeDirectory.h"
#include "FolderCreation.h"

namespace {

std::recursive_mutex& logLock() {
    static std::recursive_mutex lock;
    return lock;
}

FILE* g_logFile = nullptr;

std::string& logPath() {
    static std::string path = getExeDirectory() + "/VeldraGame/game.log";
    return path;
}

}  // namespace

const std::string& getGameLogPath() {
    std::lock_guard<std::recursive_mutex> guard(logLock());
    return logPath();
}

void setGameLogPath(const std::string& path) {
    std::lock_guard<std::recursive_mutex> guard(logLock());
    if (g_logFile != nullptr) {
        std::fclose(g_logFile);
        g_logFile = nullptr;
    }
    logPath() = path;
}

void appLog(const char* text) {
    std::lock_guard<std::recursive_mutex> guard(logLock());
    if (g_logFile == nullptr) {
        const std::string& path = logPath();
        createFoldersOnPath(path);
        g_logFile = std::fopen(path.c_str(), "wb");
        if (g_logFile == nullptr) {
            return;
        }
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "[%H:%M:%S] ", &local);
    std::fputs(stamp, g_logFile);
    std::fputs(text != nullptr ? text : "", g_logFile);
    std::fputs("\r\n", g_logFile);
    std::fflush(g_logFile);
}

void appLog(const std::string& text) {
    appLog(text.c_str());
}
