// See TemporaryFileName.h.
#include "TemporaryFileName.h"

#include "RandomFileName.h"

namespace {

// Makes and recognises temporary names from the same prefix, suffix length and character set, so
// the two stay in step.
const char kTemporaryPrefix[] = ".unzip-";
constexpr size_t kPrefixLength = sizeof kTemporaryPrefix - 1;
constexpr size_t kSuffixLength = 6;

}  // namespace

std::string randomTemporaryFileName() {
    return kTemporaryPrefix + randomFileNameCharacters(kSuffixLength);
}

bool isTemporaryFileName(const std::string& name) {
    // Exactly 7 + 6 = 13 characters: ".unzip-work-1000" has 16 and fails on length alone.
    if (name.size() != kPrefixLength + kSuffixLength || name.compare(0, kPrefixLength, kTemporaryPrefix) != 0)
        return false;
    for (size_t i = kPrefixLength; i < name.size(); ++i) {
        if (!isRandomFileNameCharacter(name[i])) return false;
    }
    return true;
}
