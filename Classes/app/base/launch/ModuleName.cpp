// A name check, not a path cleanup: a refused name is never repaired, the
// caller keeps its default instead.
#include "ModuleName.h"

bool isPlainFolderName(const std::string& name) {
    return !name.empty() && name != "." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           name.find("..") == std::string::npos;
}
