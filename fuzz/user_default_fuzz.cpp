// links: engine
// The user-default store as the program finds it on disk: the file is
// replaced by the input, the store reloaded, values read with every type and
// one written back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

#include "CCUserDefault.h"
#include "FuzzScratch.h"

using cocos2d::CCUserDefault;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The store lives in the writable folder, which follows XDG_DATA_HOME:
    // a scratch folder of this process, never the user's own store.
    const std::string& folder = fuzzScratchFolder("userdefault");
    if (folder.empty()) std::abort();
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = CCUserDefault::getXMLFilePath();
    const std::string folder = path.substr(0, path.find_last_of('/'));
    mkdir(folder.c_str(), 0700);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    CCUserDefault::purgeSharedUserDefault();
    CCUserDefault* store = CCUserDefault::sharedUserDefault();
    store->getBoolForKey("flag");
    store->getIntegerForKey("k", 5);
    store->getFloatForKey("ratio");
    store->getDoubleForKey("precise");
    store->getStringForKey("name", "none");
    store->setIntegerForKey("k", 6);
    store->getIntegerForKey("k", 5);
    return 0;
}
