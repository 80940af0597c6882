// links: scriptapi
// The scripts' secure store reading what it finds in the user-default store:
// the input names a value (up to the first line feed) and gives either the
// stored text itself, or a value that must read back as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CCUserDefault.h"
#include "CipherSettings.h"
#include "FuzzInput.h"
#include "FuzzScratch.h"
#include "GameLog.h"
#include "HexText.h"
#include "Md5Hex.h"
#include "SecureStore.h"

namespace {

// Where the store keeps a name's value: the MD5 text of the name and the
// build's name suffix.
std::string storageKey(const std::string& name) {
    const char* suffixHex = VELDRA_SECURE_STORE_NAME_SUFFIX_HEX;
    const std::string bytes = name + bytesFromHex(suffixHex, std::strlen(suffixHex));
    return md5Hex(bytes.data(), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setGameLogPath("/dev/null");
    // The user-default store follows XDG_DATA_HOME: a scratch folder of this
    // process, never the user's own store.
    setenv("XDG_DATA_HOME", makeFuzzScratch("secure-store").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const bool roundTrip = (input.byte() & 1) != 0;
    std::string text = input.rest();
    const size_t lineEnd = text.find('\n');
    const std::string name = text.substr(0, lineEnd).c_str();
    const std::string value = lineEnd == std::string::npos ? std::string() : text.substr(lineEnd + 1);
    if (roundTrip) {
        // Values are C strings to the store: what comes back ends at the
        // first zero byte.
        const std::string written = value.c_str();
        secureWriteLua(name.c_str(), written.c_str());
        if (secureReadLua(name.c_str(), "fallback") != written) std::abort();
    } else {
        cocos2d::CCUserDefault::sharedUserDefault()->setStringForKey(storageKey(name).c_str(), value.c_str());
        secureReadLua(name.c_str(), "fallback");
    }
    return 0;
}
