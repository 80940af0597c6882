// links: app engine
// "ENCRYPTION" containers from outside: decrypting any bytes either gives the
// data back unchanged, a plain text no longer than the body, or a refusal.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FileDecrypt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t plainSize = 0;
    unsigned char* plain = FileDecrypt::decryptBuffer("0123456789abcdef", data, size, &plainSize);
    if (plain) {
        if (!FileDecrypt::isContainer(data, size) && (plainSize != size || (size && std::memcmp(plain, data, size))))
            std::abort();
        if (FileDecrypt::isContainer(data, size) && plainSize + 16 > size) std::abort();
        std::free(plain);
    }
    return 0;
}
