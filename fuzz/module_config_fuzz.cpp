// links: app
// "module.config" as its three readers take it: the window size and title,
// the loading screen, and (through the file utilities) the module list the
// updater follows through "depends".
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <string>

#include "FuzzInput.h"
#include "FuzzScratch.h"
#include "GameLog.h"
#include "LoadingScreen.h"
#include "ModuleUpdater.h"
#include "WindowSizing.h"
#include "CCFileUtils.h"

namespace {

std::string g_root;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setGameLogPath("/dev/null");
    g_root = fuzzScratchFolder("config");
    if (!g_root.empty()) {
        std::string folder = g_root + "fuzzmod";
        mkdir(folder.c_str(), 0700);
        cocos2d::CCFileUtils::sharedFileUtils()->addSearchPath(g_root.c_str());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = textOf(data, size);
    ModuleWindowConfig window;
    readModuleWindowConfig(text, window);
    LoadingScreenConfig loading;
    applyLoadingScreenConfig(text, true, "spreader", loading);
    if (!g_root.empty()) {
        if (FILE* file = std::fopen((g_root + "fuzzmod/module.config").c_str(), "wb")) {
            std::fwrite(data, 1, size, file);
            std::fclose(file);
            getModuleClosure("fuzzmod");
        }
    }
    return 0;
}
