// LevelLog; see LevelLog.h. The line is formatted under the user's locale,
// set for this thread only (uselocale), so other threads never see the
// process-wide locale change under them.
#include "LevelLog.h"

#include <locale.h>

#include <cstdio>

#include "ParentFolders.h"

namespace {

const char* const kLevelNames[] = {"Level_Debug", "Level_Normal", "Level_Warning", "Level_Exception"};

// The user's default locale for the current thread while it lives.
class UserLocaleScope {
public:
    UserLocaleScope() : m_user(newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0))) {
        if (m_user) m_previous = uselocale(m_user);
    }
    ~UserLocaleScope() {
        if (!m_user) return;
        uselocale(m_previous);
        freelocale(m_user);
    }

private:
    locale_t m_user;
    locale_t m_previous = static_cast<locale_t>(0);
};

}  // namespace

const char* LevelLog::kFolder = "log/";
const char* LevelLog::kFilePath = "log/kestrelSLG.log";

LevelLog::LevelLog() { createParentFolders(kFolder); }

LevelLog* LevelLog::getInstance() {
    static LevelLog instance;
    return &instance;
}

std::string LevelLog::formatLine(const std::tm& localTime, int level, const char* text) {
    if (level < Level_Debug || level > Level_Exception) return std::string();
    char head[96];
    std::snprintf(head, sizeof(head), "[%d-%d-%d:%d:%d %s]", localTime.tm_mon + 1, localTime.tm_mday,
                  localTime.tm_hour, localTime.tm_min, localTime.tm_sec, kLevelNames[level]);
    return std::string(head) + (text ? text : "");
}

void LevelLog::write(int level, const char* text) {
    UserLocaleScope locale;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string line = formatLine(local, level, text);
    if (line.empty()) return;
    FILE* file = std::fopen(kFilePath, "a");
    if (!file) return;
    std::fprintf(file, "%s\r\n", line.c_str());
    std::fclose(file);
}

void LevelLog::removeFile() { std::remove(kFilePath); }
