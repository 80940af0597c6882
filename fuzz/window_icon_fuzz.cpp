// links: app
// The window icon file of a module (".ico"): the largest image is picked and
// its pixels or embedded PNG taken out.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "IcoImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file(data, data + size);
    readLargestIcoImage(file);
    return 0;
}
