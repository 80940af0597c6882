// links: app
// CCImage::initWithImageData with recognition by content and the GIF hook
// installed, as start-up leaves it: every decoder is reachable from one input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CCImage.h"
#include "GifImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 0x7fffffff) return 0;
    cocos2d::setImageDecoderHook(decodeGifImage);
    std::vector<unsigned char> bytes(data, data + size);
    cocos2d::CCImage* image = new cocos2d::CCImage();
    if (image->initWithImageData(bytes.data(), static_cast<int>(bytes.size()), cocos2d::CCImage::kFmtUnKnown)) {
        volatile unsigned char last = image->getData()[image->getDataLen() - 1];
        (void)last;
    }
    image->release();
    return 0;
}
