// Where the tests find the source tree (set by the test registration).
#pragma once

#include <cstdlib>
#include <string>

inline std::string sourcePath(const std::string& relative) {
    const char* root = std::getenv("VELDRA_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/" + relative;
}
