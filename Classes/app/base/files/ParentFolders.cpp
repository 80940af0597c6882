// ParentFolders; see ParentFolders.h.
#include "ParentFolders.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

// Creates folders outermost first, since mkdir needs an existing parent: "/a/b/c.txt" makes "a"
// and "a/b", and what follows the last '/' is not created.
bool createParentFolders(const char* path) {
    if (!path) return false;
    std::string text = path;
    if (!text.empty() && text[0] == '/') text.erase(0, 1);
    for (size_t slash = text.find('/'); slash != std::string::npos; slash = text.find('/', slash + 1)) {
        const std::string folder = text.substr(0, slash);
        if (folder.empty()) continue;
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}
