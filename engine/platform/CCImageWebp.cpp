// WebP through libwebp, from memory. A picture with alpha comes out as
// premultiplied RGBA (what the sprites' blending expects, as for PNG), one
// without as RGB. The size is checked from the header before any pixel is
// allocated.
#include <webp/decode.h>

#include <new>

#include "CCCommon.h"
#include "CCImage.h"

namespace cocos2d {

bool CCImage::initWithWebpData(const unsigned char* data, size_t length) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    if (WebPGetFeatures(data, length, &config.input) != VP8_STATUS_OK) {
        CCLog("WebP decoder: not a WebP picture");
        return false;
    }
    const int width = config.input.width;
    const int height = config.input.height;
    if (width <= 0 || height <= 0 || !ccImageSizeAcceptable(width, height)) {
        CCLog("WebP decoder: picture size %dx%d refused", width, height);
        return false;
    }
    const bool alpha = config.input.has_alpha != 0;
    const size_t step = alpha ? 4 : 3;
    const size_t stride = static_cast<size_t>(width) * step;
    const size_t bytes = stride * height;
    unsigned char* pixels = new (std::nothrow) unsigned char[bytes];
    if (!pixels) return false;

    config.output.colorspace = alpha ? MODE_rgbA : MODE_RGB;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels;
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = bytes;
    const VP8StatusCode status = WebPDecode(data, length, &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
        CCLog("WebP decoder: decoding failed (status %d)", static_cast<int>(status));
        delete[] pixels;
        return false;
    }
    m_pData = pixels;
    m_nWidth = static_cast<unsigned short>(width);
    m_nHeight = static_cast<unsigned short>(height);
    m_nBitsPerComponent = 8;
    m_bHasAlpha = alpha;
    m_bPreMulti = alpha;
    return true;
}

}  // namespace cocos2d
