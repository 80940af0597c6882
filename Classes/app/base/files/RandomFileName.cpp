// See RandomFileName.h.
#include "RandomFileName.h"

#include <random>

namespace {

// Draws names from 62 letters and digits with a generator per thread, so callers need no lock.
const char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

std::string randomFileNameCharacters(size_t count) {
    thread_local std::mt19937 generator{std::random_device{}()};
    // Both bounds are inclusive and sizeof counts the NUL: 63 - 2 = 61, the last index.
    std::uniform_int_distribution<size_t> pick(0, sizeof(kCharacters) - 2);
    std::string text(count, ' ');
    for (char& c : text) c = kCharacters[pick(generator)];
    return text;
}

bool isRandomFileNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
