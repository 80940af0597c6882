// Test fixture helper: a fresh temporary folder that is the current directory
// (so the file utilities take it as resource root) and the writable data home
// for the duration of one test; the engine singletons are purged around it.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CCFileUtils.h"
#include "CCUserDefault.h"

class TempResourceRoot {
public:
    TempResourceRoot() {
        char pattern[] = "/tmp/veldra_engine_XXXXXX";
        root_ = mkdtemp(pattern);
        oldCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(root_);
        setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        cocos2d::CCUserDefault::purgeSharedUserDefault();
        cocos2d::CCFileUtils::purgeFileUtils();
    }
    ~TempResourceRoot() {
        cocos2d::CCUserDefault::purgeSharedUserDefault();
        cocos2d::CCFileUtils::purgeFileUtils();
        std::filesystem::current_path(oldCwd_);
        std::filesystem::remove_all(root_);
    }
    const std::string& path() const { return root_; }
    // Writes a file below the root, creating its folders.
    std::string write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path full = std::filesystem::path(root_) / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
        return full.string();
    }

private:
    std::string root_;
    std::filesystem::path oldCwd_;
};
