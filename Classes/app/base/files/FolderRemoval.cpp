// POSIX deletion: walks with lstat and unlink/rmdir.
#include "FolderRemoval.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void removeTree(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        struct stat info;
        // lstat describes a link itself, so a link to a folder takes the unlink branch below
        // instead of being walked.
        if (lstat(path.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            // The contents go first because rmdir removes only an empty folder.
            removeTree(path);
            rmdir(path.c_str());
        } else {
            unlink(path.c_str());
        }
    }
    closedir(dir);
}

}  // namespace

bool removeFolderContents(const std::string& path, bool keepRoot) {
    if (path.empty()) return false;
    std::string folder = path;
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    struct stat info;
    // With the trailing separators gone, lstat sees a link given as the path for what it is, and
    // the call returns false.
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    // removeTree reports nothing back, so this trial open is what turns an unlistable folder into
    // false.
    DIR* probe = opendir(folder.c_str());
    if (probe == nullptr) return false;
    closedir(probe);
    removeTree(folder);
    if (!keepRoot) rmdir(folder.c_str());
    return true;
}

int removeDirectory(const std::string& path, bool keepRoot) {
    return removeFolderContents(path, keepRoot) ? 1 : 0;
}
