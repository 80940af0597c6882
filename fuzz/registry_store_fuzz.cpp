// links: scriptapi
// The registry store as several copies of the program share it: either the
// input is the database file the store finds on disk, or it gives a key
// path, a value name and a value that must read back as written (also
// through the key path in other letter case).
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "FuzzScratch.h"
#include "GameLog.h"
#include "RegistryStore.h"

namespace {

constexpr uint32_t kCurrentUser = 0x80000001u;
std::string g_scratch;

void removeDatabase(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) unlink((path + suffix).c_str());
}

std::string upperCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

void readFoundDatabase(const std::string& bytes) {
    const std::string path = g_scratch + "found.db";
    removeDatabase(path);
    if (!writeFuzzFile(path, bytes.data(), bytes.size())) return;
    RegistryStore store(path);
    std::string value;
    store.read(kCurrentUser, "Software\\Veldra", "volume", value);
    store.write(kCurrentUser, "Software\\Veldra\\Game", "volume", "7");
    store.read(kCurrentUser, "software\\veldra\\game", "VOLUME", value);
}

void writeAndReadBack(uint32_t root, const std::string& text) {
    const size_t first = text.find('\n');
    const size_t second = first == std::string::npos ? std::string::npos : text.find('\n', first + 1);
    if (second == std::string::npos) return;
    const std::string keyPath = text.substr(0, first);
    const std::string name = text.substr(first + 1, second - first - 1);
    const std::string value = text.substr(second + 1);
    RegistryStore store(g_scratch + "shared.db");
    if (!store.write(root, keyPath, name, value)) return;
    for (const std::string& path : {keyPath, upperCased(keyPath)}) {
        std::string back;
        if (!store.read(root, path, upperCased(name), back) || back != value) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setGameLogPath("/dev/null");
    g_scratch = makeFuzzScratch("registry-store");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const uint8_t mode = input.byte();
    if (mode < 64) {
        readFoundDatabase(input.rest());
    } else {
        // Mostly the predefined roots, now and then any number.
        const uint32_t root = mode < 250 ? 0x80000000u + mode % 8 : input.u16() | (input.u16() << 16u);
        writeAndReadBack(root, input.rest());
    }
    return 0;
}
