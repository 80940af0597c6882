// links: app
// Every whole-file read of a resource: decryption decided by the sign, then
// decompression decided by the magic, as the file utilities run them.
#include <cstddef>
#include <cstdint>

#include "ResourceData.h"
#include "ResourceFileChain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResourceData resource = ResourceData::copyOf(data, size);
    runResourceFileChain(resource);
    return 0;
}
