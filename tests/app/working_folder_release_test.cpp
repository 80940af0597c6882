// A write goes through a temporary in a working folder the program made and
// holds open while it remembers making it. A write whose folder is removed
// before it ends (the user clears the folder, or another writer removes the
// working folder) lets go of that folder when it ends: however many such
// writes there were, no descriptor of the process still names one.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "TemporaryFile.h"
#include "TestFiles.h"
#include "WorkingFolders.h"

namespace {

// The paths of the process's open descriptors that lie under the folder.
std::vector<std::string> descriptorsUnder(const std::string& folder) {
    std::vector<std::string> named;
    DIR* listing = opendir("/proc/self/fd");
    if (listing == nullptr) return named;
    while (dirent* entry = readdir(listing)) {
        char target[4096];
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        if (length <= 0) continue;
        const std::string path(target, static_cast<size_t>(length));
        if (path.compare(0, folder.size() + 1, folder + "/") == 0) named.push_back(path);
    }
    closedir(listing);
    return named;
}

struct RemovalCase {
    const char* name;
    std::function<void(const std::string& folder)> remove;
};

TEST(WriteWhoseFolderWasRemoved, KeepsNoDescriptorOfItOnceItEnds) {
    const RemovalCase cases[] = {
        {"the target's folder, with everything in it",
         [](const std::string& folder) { std::system(("rm -rf '" + folder + "'").c_str()); }},
        {"the working folder, emptied",
         [](const std::string& folder) {
             const std::string working = folder + "/" + workingFolderName();
             std::system(("rm -f '" + working + "'/.unzip-*").c_str());
             rmdir(working.c_str());
         }},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const std::string folder = scratch / "target";
        for (int write = 0; write < 20; ++write) {
            ASSERT_EQ(mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST, true);
            TemporaryFile file(folder + "/file.bin");
            ASSERT_TRUE(file.created());
            EXPECT_TRUE(file.write("x", 1));
            c.remove(folder);
        }
        EXPECT_EQ(descriptorsUnder(scratch.path()), std::vector<std::string>{});
    }
}

}  // namespace
