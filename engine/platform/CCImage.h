// Decoded pictures: rows of pixels, top row first, 4 bytes per pixel (RGBA)
// with alpha or 3 (RGB) without. Files are read through CCFileUtils (so
// decrypted and inflated), the format is chosen explicitly or recognised by
// content (PNG, TIFF, JPEG, the two-JPEG "QVPC" picture, WebP); whatever no
// built-in decoder recognises goes to one replaceable decoder hook. A file
// path may also be an effect description (CCImageEffect.h). Text is rasterised here too (pango and cairo), as the
// engine's label texture path expects. Every decoder treats its input as
// hostile: a bad picture gives false and a log line, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "CCObject.h"

namespace cocos2d {

// Decoder of last resort. On success it returns non-zero and has allocated
// *pixels with new[] (width * height * 4 or * 3 bytes).
typedef unsigned char (*ImageDecoderHook)(const unsigned char* data, uint32_t length, unsigned short* width,
                                           unsigned short* height, int* bitsPerComponent, unsigned char** pixels,
                                           bool* hasAlpha, bool* premultiplied);

void setImageDecoderHook(ImageDecoderHook hook);
ImageDecoderHook getImageDecoderHook();

class CCImage : public CCObject {
public:
    CCImage();
    virtual ~CCImage();

    // A fixed underlying type: scripts may pass any number, which then means
    // "recognise by content".
    enum EImageFormat : int {
        kFmtJpg = 0,
        kFmtPng,
        kFmtTiff,
        kFmtWebp,
        kFmtRawData,
        kFmtUnKnown
    };

    // High nibble vertical (1 top, 2 bottom, 3 centre), low nibble horizontal
    // (1 left, 2 right, 3 centre).
    enum ETextAlign {
        kAlignCenter = 0x33,
        kAlignTop = 0x13,
        kAlignTopRight = 0x12,
        kAlignRight = 0x32,
        kAlignBottomRight = 0x22,
        kAlignBottom = 0x23,
        kAlignBottomLeft = 0x21,
        kAlignLeft = 0x31,
        kAlignTopLeft = 0x11,
    };

    // Both read the file (or the base file of an effect description) and
    // apply the effect to 8-bit pictures. The first resolves the path on the
    // search paths; the second takes it as resolved, except for the inner
    // paths of a description, and is what loader threads call.
    bool initWithImageFile(const char* path, EImageFormat imageType = kFmtPng);
    bool initWithImageFileThreadSafe(const char* fullPath, EImageFormat imageType = kFmtPng);
    // Formats 0-3 use that decoder; kFmtRawData takes the bytes as pixels of
    // the given size; any other value recognises the format by content.
    bool initWithImageData(void* data, int dataLen, EImageFormat format = kFmtUnKnown, int width = 0, int height = 0,
                           int bitsPerComponent = 8);
    // The two-JPEG picture: "QVPC", the colour JPEG and the alpha JPEG, each
    // after its little-endian 32-bit length. Premultiplied RGBA.
    bool _initWithDualJpgData(const unsigned char* data, size_t length);

    // Renders UTF-8 text in white with coverage as alpha. Width or height 0
    // asks for the text's own extent in that direction. A negative size
    // renders bold. The alignment codes other than those below place the
    // text at the top left. The font is resolved with getCachedFontName.
    bool initWithString(const char* text, int width = 0, int height = 0, ETextAlign alignMask = kAlignCenter,
                        const char* fontName = nullptr, int fontSize = 0);
    // The same with a fill colour and an optional stroke; colour components
    // 0..1. The shadow arguments are accepted and not drawn.
    bool initWithStringShadowStroke(const char* text, int width = 0, int height = 0,
                                    ETextAlign alignMask = kAlignCenter, const char* fontName = nullptr,
                                    int fontSize = 0, float textTintR = 1, float textTintG = 1, float textTintB = 1,
                                    bool shadow = false, float shadowOffsetX = 0, float shadowOffsetY = 0,
                                    float shadowOpacity = 0, float shadowBlur = 0, bool stroke = false,
                                    float strokeR = 1, float strokeG = 1, float strokeB = 1, float strokeSize = 1);

    unsigned char* getData() { return m_pData; }
    int getDataLen() const { return m_nWidth * m_nHeight * (m_bHasAlpha ? 4 : 3); }
    bool hasAlpha() const { return m_bHasAlpha; }
    bool isPremultipliedAlpha() const { return m_bPreMulti; }
    unsigned short getWidth() const { return m_nWidth; }
    unsigned short getHeight() const { return m_nHeight; }
    int getBitsPerComponent() const { return m_nBitsPerComponent; }

    // PNG, or JPEG when the name ends with .jpg/.jpeg. isToRGB drops alpha.
    bool saveToFile(const char* filePath, bool isToRGB = true);

protected:
    bool initWithPngData(const unsigned char* data, size_t length);
    bool initWithJpgData(const unsigned char* data, size_t length);
    bool initWithTiffData(const unsigned char* data, size_t length);
    bool initWithWebpData(const unsigned char* data, size_t length);
    bool initWithRawData(const unsigned char* data, size_t length, int width, int height, int bitsPerComponent);
    bool initWithDecoderHook(const unsigned char* data, size_t length);
    bool recogniseAndDecode(const unsigned char* data, size_t length);
    void resetPixels();
    // Text rasterisation steps; horizontal and vertical are 0 near, 1 centre, 2 far.
    bool renderPlainText(const char* text, int width, int height, int horizontal, int vertical, const char* family,
                         double emSize, bool bold, const unsigned char fill[3]);
    bool renderStrokedText(const char* text, int width, int height, int horizontal, int vertical,
                           const char* family, double emSize, bool bold, const unsigned char fill[3],
                           const unsigned char pen[3], float strokeSize);
    void adoptTextPixels(unsigned char* pixels, int width, int height);
    bool loadFile(const char* fullPath, EImageFormat imageType);

    unsigned short m_nWidth;
    unsigned short m_nHeight;
    int m_nBitsPerComponent;
    unsigned char* m_pData;
    bool m_bHasAlpha;
    bool m_bPreMulti;

private:
    CCImage(const CCImage&) = delete;
    CCImage& operator=(const CCImage&) = delete;
};

// Largest picture the decoders accept (per side, and in pixels overall), so a
// hostile header cannot ask for gigabytes.
const int kCCImageMaxSide = 16384;
const long kCCImageMaxPixels = 64L * 1024 * 1024;

// Whether a decoder may allocate a picture of this size (both sides > 0).
bool ccImageSizeAcceptable(unsigned long width, unsigned long height);

}  // namespace cocos2d
