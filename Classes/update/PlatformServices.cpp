// Small and platform-bound on purpose: a real package installer or quit
// path on another platform replaces only this file.
#include "PlatformServices.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "CCDirector.h"
#include "CCFrameGate.h"
#include "ChildSpawn.h"
#include "GameLog.h"
#include "UpdateFolders.h"

const char* getPlatformName() {
    return "win32";
}

namespace {

// The package's real folder must be the update folder's: no other file of
// the machine becomes executable through this call.
bool liesInUpdateFolder(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    char* folder = realpath(getUpdateFolder().c_str(), nullptr);
    bool inside = false;
    if (real != nullptr && folder != nullptr) {
        const std::string file(real);
        const size_t slash = file.rfind('/');
        inside = slash != std::string::npos && file.substr(0, slash) == folder;
    }
    std::free(real);
    std::free(folder);
    return inside;
}

}  // namespace

bool installApp(const std::string& packagePath, std::string* failure) {
    auto refuse = [&](const std::string& why) {
        appLog("installApp: " + why);
        if (failure != nullptr) *failure = why;
        return false;
    };
    struct stat info;
    if (stat(packagePath.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !liesInUpdateFolder(packagePath)) {
        return refuse(packagePath + " is not a package of the update folder");
    }
    if (chmod(packagePath.c_str(), (info.st_mode & 07777) | S_IRWXU) != 0) {
        return refuse("cannot make " + packagePath + " executable: " + std::strerror(errno));
    }
    const pid_t pid = spawnChild({packagePath});
    if (pid < 0) return refuse("cannot start " + packagePath + ": " + std::strerror(errno));
    reapWhenDone(pid);
    return true;
}

namespace {

void (*s_quitNotice)() = nullptr;

void quitLikeTheScripts() {
    cocos2d::s_bFrameSkipping = false;
    if (s_quitNotice != nullptr) s_quitNotice();
    cocos2d::CCDirector::sharedDirector()->end();
}

}  // namespace

void setQuitNotice(void (*notice)()) {
    s_quitNotice = notice;
}

void qvQuitApp() {
    quitLikeTheScripts();
}

void thirdQuitApp() {
    quitLikeTheScripts();
}
