// links: app
// "QVZIP-----" containers from outside: unpacking any bytes gives exactly the
// declared length or nothing; packing what was unpacked unpacks to the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "QVZipContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    isQVZip(data, size);
    unsigned char* plain = nullptr;
    const size_t plainSize = unpackQVZip(data, size, &plain);
    if (!plain) return 0;
    unsigned char* packed = nullptr;
    const size_t packedSize = packQVZip(plain, plainSize, &packed);
    unsigned char* again = nullptr;
    const size_t againSize = packed ? unpackQVZip(packed, packedSize, &again) : 0;
    if (againSize != plainSize || std::memcmp(again, plain, plainSize) != 0) std::abort();
    std::free(again);
    std::free(packed);
    std::free(plain);
    return 0;
}
