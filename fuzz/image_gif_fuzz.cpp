// links: app
// The GIF decoder hook on arbitrary bytes; a decoded picture is freed as the
// image would free it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GifImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xffffffffu) return 0;
    std::vector<unsigned char> bytes(data, data + size);
    unsigned short width = 0, height = 0;
    int bits = 0;
    unsigned char* pixels = nullptr;
    bool alpha = false, premultiplied = false;
    if (decodeGifImage(bytes.data(), static_cast<unsigned>(bytes.size()), &width, &height, &bits, &pixels, &alpha,
                       &premultiplied)) {
        // Touch the last byte: the buffer must hold the whole picture.
        volatile unsigned char last = pixels[static_cast<size_t>(width) * height * 4 - 1];
        (void)last;
        delete[] pixels;
    }
    return 0;
}
