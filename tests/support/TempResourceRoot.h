// Test fixture helper: a fresh temporary folder that is the current directory
// (so the file utilities take it as resource root) and the writable data home
// for the duration of one test; the engine singletons are purged around it,
// and the working folder and data home are put back after it.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "CCFileUtils.h"
#include "CCUserDefault.h"
#include "ScopedEnvironment.h"
#include "TestFiles.h"

class TempResourceRoot {
public:
    TempResourceRoot() {
        root_ = makeTemporaryFolder("veldra_engine");
        oldCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(root_);
        dataHome_ = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", root_ + "/data");
        cocos2d::CCUserDefault::purgeSharedUserDefault();
        cocos2d::CCFileUtils::purgeFileUtils();
    }
    ~TempResourceRoot() {
        cocos2d::CCUserDefault::purgeSharedUserDefault();
        cocos2d::CCFileUtils::purgeFileUtils();
        dataHome_.reset();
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
    std::unique_ptr<ScopedEnvironment> dataHome_;
};
