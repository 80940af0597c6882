// See ZipEntryName.h. Both separators count, as archives written on Windows
// use backslashes.
#include "ZipEntryName.h"

#include <cctype>

namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

}  // namespace

bool isSafeEntryName(const std::string& name) {
    if (name.empty() || isSeparator(name[0])) return false;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    size_t start = 0;
    // A trailing separator leaves start equal to the size, which compare still accepts as an empty
    // component. Whole components are compared, so "a/..b" passes and "a\.." is refused.
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !isSeparator(name[end])) ++end;
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::string normalisedEntryName(const std::string& name) {
    std::string normal;
    size_t start = 0;
    while (start < name.size()) {
        size_t end = start;
        while (end < name.size() && !isSeparator(name[end])) ++end;
        const size_t length = end - start;
        // For "./a//b\" only "a" and "b" get past this test, and the trailing separator then gives
        // "a/b/".
        if (length > 0 && name.compare(start, length, ".") != 0) {
            if (!normal.empty()) normal += '/';
            normal.append(name, start, length);
        }
        start = end + 1;
    }
    // "./" leaves nothing, so it becomes an empty string rather than a lone "/".
    if (!normal.empty() && !name.empty() && isSeparator(name.back())) normal += '/';
    return normal;
}
