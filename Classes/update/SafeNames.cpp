/*
 * Checks a path one component at a time with string tests alone, without asking the file system; a
 * module name must also hold no '/'.
 */
#include "SafeNames.h"

bool isSafeRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
    if (path.size() >= 2 && path[1] == ':') return false;
    size_t start = 0;
    // For "a/b" start goes 0, 2, 4, and 4 is past the size 3.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool isSafeModuleName(const std::string& name) {
    return isSafeRelativePath(name) && name.find('/') == std::string::npos;
}
