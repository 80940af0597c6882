// A run started by the lobby moves into "<exe folder>/VeldraGame/<appName>",
// creating it when missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "ApplicationDataFolder.h"
#include "ExeDirectory.h"
#include "LaunchText.h"

namespace {

std::string currentDirectory() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof(buffer)) != nullptr ? buffer : "";
}

TEST(ApplicationDataFolderTest, FromPlazaWithAppNameEntersItsCreatedFolder) {
    const std::string appName = "abc-" + std::to_string(::getpid());
    LaunchParams params;
    const LaunchChoice choice = applyLaunchText("{\"fromPlaza\":true,\"appName\":\"" + appName + "\"}", params);
    ASSERT_TRUE(choice.fromPlaza);
    const std::string before = currentDirectory();
    // The folder is fixed beside the executable, so the test takes away what
    // it made there, the "VeldraGame" folder too when it was not there before.
    const std::string parent = getExeDirectory() + "/VeldraGame";
    const bool parentExisted = access(parent.c_str(), F_OK) == 0;
    ASSERT_TRUE(enterApplicationDataFolder(params.appName));
    EXPECT_EQ(currentDirectory(), getExeDirectory() + "/VeldraGame/" + appName);
    ASSERT_EQ(chdir(before.c_str()), 0);
    std::system(("rm -rf '" + applicationDataFolder(appName) + "'").c_str());
    if (!parentExisted) rmdir(parent.c_str());
}

}  // namespace
