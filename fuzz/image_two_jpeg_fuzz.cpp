// links: engine
// The two-JPEG decoder on arbitrary bytes (its lengths must never wrap).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CCImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    cocos2d::CCImage* image = new cocos2d::CCImage();
    image->_initWithDualJpgData(bytes.data(), bytes.size());
    image->release();
    return 0;
}
