// The lobby starts several applications from one installation; each gets
// its own folder beside the executable, named by its plain folder name.
#include "ApplicationDataFolder.h"

#include <unistd.h>

#include "ExeDirectory.h"
#include "FolderCreation.h"

std::string applicationDataFolder(const std::string& appName) {
    return getExeDirectory() + "/VeldraGame/" + appName;
}

bool enterApplicationDataFolder(const std::string& appName) {
    const std::string folder = applicationDataFolder(appName);
    makeSureFileCanBeSaved(folder + "/");
    return chdir(folder.c_str()) == 0;
}
