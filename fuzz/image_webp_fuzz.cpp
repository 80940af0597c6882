// links: engine
// The WebP decoder on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CCImage.h"

// Hands a mutable copy of each input to a new CCImage as WebP, ignoring whether it loads.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The length is passed as an int, so larger sizes stop here.
    if (size == 0 || size > 0x7fffffff) return 0;
    std::vector<unsigned char> bytes(data, data + size);
    cocos2d::CCImage* image = new cocos2d::CCImage();
    image->initWithImageData(bytes.data(), static_cast<int>(bytes.size()), cocos2d::CCImage::kFmtWebp);
    image->release();
    return 0;
}
