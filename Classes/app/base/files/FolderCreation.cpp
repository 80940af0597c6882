// Walks the path separator by separator and creates what is missing. The
// walk ends at the first folder that cannot be made, as nothing below it can
// be: a path from outside (a downloaded list's) may have millions of
// components, and each tried folder would add its lines to the game log.
// For the same reason a path logs its first few folders only, each with its
// two lines, and then one line with the number of folders past them: a list
// of thousands of short names that all can be made still writes a few lines.
#include "FolderCreation.h"

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <string>

#include "GameLog.h"
#include "OutsideLogText.h"

namespace {

// The folders of one path that each get their own lines in the game log.
constexpr int kFoldersLoggedOneByOne = 8;

bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool createFolders(const std::string& rawPath, bool logCreation) {
    std::string path = rawPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    const size_t end = path.find_last_of('/');
    if (end == std::string::npos) {
        return true;
    }
    // Most files go into a folder that exists already: one look instead of
    // one per component.
    if (isFolder(path.substr(0, end == 0 ? 1 : end))) {
        return true;
    }
    int tried = 0;
    bool made = true;
    for (size_t sep = path.find('/', 1); sep != std::string::npos && sep <= end;
         sep = path.find('/', sep + 1)) {
        const std::string folder = path.substr(0, sep);
        if (folder.empty() || isFolder(folder)) {
            continue;
        }
        if (logCreation && tried < kFoldersLoggedOneByOne) {
            appLog("creating " + outsideTextForLog(folder) + "...");
            appLog("folder = " + outsideTextForLog(rawPath));
        }
        ++tried;
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            made = false;
            break;
        }
    }
    if (logCreation && tried > kFoldersLoggedOneByOne) {
        appLog("creating " + std::to_string(tried - kFoldersLoggedOneByOne) + " more folders of " +
               outsideTextForLog(rawPath));
    }
    return made && isFolder(path.substr(0, end == 0 ? 1 : end));
}

}  // namespace

bool makeSureFileCanBeSaved(const std::string& path) {
    return createFolders(path, true);
}

bool createFoldersOnPath(const std::string& path) {
    return createFolders(path, false);
}
