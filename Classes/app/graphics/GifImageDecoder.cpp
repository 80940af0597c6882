// GIF through giflib, record by record. The canvas keeps raw colour indices
// (transparent ones included) so later frames overwrite earlier ones; the
// colours are looked up once at the end. Indices the colour map does not
// cover become transparent black rather than a read outside the map.
#include "GifImageDecoder.h"

#include <gif_lib.h>

#include <cstring>
#include <new>
#include <vector>

#include "CCCommon.h"
#include "CCImage.h"

namespace {

// The bytes are borrowed, not copied, so they must outlive the giflib handle that reads them.
// offset never passes length, which keeps the subtraction in readGifBytes from wrapping.
struct GifSource {
    const unsigned char* data;
    size_t length;
    size_t offset;
};

// Hands out exactly the requested bytes, or nothing when fewer remain.
int readGifBytes(GifFileType* gif, GifByteType* out, int count) {
    GifSource* source = static_cast<GifSource*>(gif->UserData);
    // Comparing with the remainder avoids a sum that could overflow. With length 10 and offset 8,
    // a request for 3 bytes returns 0 and leaves the offset at 8.
    if (count <= 0 || static_cast<size_t>(count) > source->length - source->offset) return 0;
    memcpy(out, source->data + source->offset, static_cast<size_t>(count));
    source->offset += static_cast<size_t>(count);
    return count;
}

// Closes the handle on each way out of decodeInto, an exception included. It is declared after the
// GifSource there, so it is destroyed first.
struct GifFile {
    GifFileType* gif = nullptr;
    ~GifFile() {
        int error = 0;
        if (gif) DGifCloseFile(gif, &error);
    }
};

// Pixel indices run from 0 to 255, so -1 matches none of them.
const int kNoTransparentIndex = -1;

// One index per pixel, top row first. row() does not check y; the bounds test in readPicture keeps
// it in range.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<GifPixelType> indices;
    GifPixelType* row(int y) { return indices.data() + static_cast<size_t>(y) * width; }
};

bool readPicture(GifFileType* gif, Canvas& canvas) {
    if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
    const GifImageDesc& picture = gif->Image;
    // This test is what lets the rows be written straight into the canvas. A picture 20 wide at
    // Left 90 on a 100 wide screen reaches 110 and fails the whole file.
    if (picture.Left < 0 || picture.Top < 0 || picture.Width < 0 || picture.Height < 0 ||
        picture.Left + picture.Width > canvas.width || picture.Top + picture.Height > canvas.height) {
        cocos2d::CCLog("GIF decoder: picture %dx%d at (%d, %d) outside the %dx%d screen", picture.Width,
                       picture.Height, picture.Left, picture.Top, canvas.width, canvas.height);
        return false;
    }
    auto readRow = [&](int y) {
        return DGifGetLine(gif, canvas.row(picture.Top + y) + picture.Left, picture.Width) != GIF_ERROR;
    };
    // Interlaced rows arrive in four passes, and y says where each one belongs. For height 10 the
    // order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9, so each row is filled once.
    if (picture.Interlace) {
        static const int kStart[4] = {0, 4, 2, 1};
        static const int kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (int y = kStart[pass]; y < picture.Height; y += kStep[pass]) {
                if (!readRow(y)) return false;
            }
        }
    } else {
        for (int y = 0; y < picture.Height; ++y) {
            if (!readRow(y)) return false;
        }
    }
    return true;
}

// Offers every block of the extension to the graphics-control reader; the
// last transparent index read wins.
bool readExtension(GifFileType* gif, int& transparentIndex) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    // giflib returns a null block at the end of the extension. block[0] holds the length and the
    // data follows; a length other than 4 is no graphics control block and is passed over. A
    // control block without a transparent colour leaves the earlier index in place.
    while (block) {
        GraphicsControlBlock control;
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK &&
            control.TransparentColor != NO_TRANSPARENT_COLOR) {
            transparentIndex = control.TransparentColor;
        }
        // The remaining blocks must be read even when unused, or the next record would not start
        // where giflib expects it.
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

// The outputs are set only after the last step that can fail, so on false the caller's variables
// are untouched. Allocating the canvas may throw, which decodeGifImage catches.
bool decodeInto(const unsigned char* data, unsigned int length, unsigned short* width, unsigned short* height,
                int* bitsPerComponent, unsigned char** pixels, bool* hasAlpha, bool* premultiplied) {
    if (!data || length < 6 || memcmp(data, "GIF", 3) != 0) return false;
    GifSource source{data, length, 0};
    GifFile file;
    int error = 0;
    file.gif = DGifOpen(&source, readGifBytes, &error);
    if (!file.gif) return false;
    GifFileType* gif = file.gif;

    Canvas canvas;
    canvas.width = gif->SWidth;
    canvas.height = gif->SHeight;
    // Checked before the canvas is allocated, since its size comes straight from the file.
    if (canvas.width <= 0 || canvas.height <= 0 ||
        !cocos2d::ccImageSizeAcceptable(static_cast<unsigned long>(canvas.width),
                                        static_cast<unsigned long>(canvas.height))) {
        cocos2d::CCLog("GIF decoder: screen size %dx%d refused", canvas.width, canvas.height);
        return false;
    }
    // Pixels that no picture covers keep the background index and go through the same colour
    // lookup as the rest.
    canvas.indices.assign(static_cast<size_t>(canvas.width) * canvas.height,
                          static_cast<GifPixelType>(gif->SBackGroundColor));

    int transparentIndex = kNoTransparentIndex;
    for (;;) {
        GifRecordType record;
        // A file that ends early still yields what was read so far.
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) break;
        if (record == TERMINATE_RECORD_TYPE) break;
        // Only a failure to find the next record is forgiven; one inside a picture or extension
        // refuses the file.
        if (record == IMAGE_DESC_RECORD_TYPE) {
            if (!readPicture(gif, canvas)) return false;
        } else if (record == EXTENSION_RECORD_TYPE) {
            if (!readExtension(gif, transparentIndex)) return false;
        }
    }

    // The map belongs to giflib, so the lookup must finish before GifFile closes the handle.
    const ColorMapObject* colours = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
    if (!colours || !colours->Colors) return false;

    const size_t pixelCount = canvas.indices.size();
    unsigned char* out = new (std::nothrow) unsigned char[pixelCount * 4];
    if (!out) return false;
    for (size_t i = 0; i < pixelCount; ++i) {
        const int index = canvas.indices[i];
        unsigned char* p = out + i * 4;
        // With a map of 4 colours, index 3 is looked up and index 4 becomes four zero bytes.
        if (index == transparentIndex || index >= colours->ColorCount) {
            memset(p, 0, 4);
        } else {
            p[0] = colours->Colors[index].Red;
            p[1] = colours->Colors[index].Green;
            p[2] = colours->Colors[index].Blue;
            p[3] = 255;
        }
    }
    *width = static_cast<unsigned short>(canvas.width);
    *height = static_cast<unsigned short>(canvas.height);
    *bitsPerComponent = 32;
    *pixels = out;
    *hasAlpha = true;
    *premultiplied = false;
    return true;
}

}  // namespace

// Turns a failed canvas allocation into the hook's 0, so that bad_alloc does not reach the image
// loader.
unsigned char decodeGifImage(const unsigned char* data, unsigned int length, unsigned short* width,
                             unsigned short* height, int* bitsPerComponent, unsigned char** pixels, bool* hasAlpha,
                             bool* premultiplied) {
    try {
        return decodeInto(data, length, width, height, bitsPerComponent, pixels, hasAlpha, premultiplied) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        cocos2d::CCLog("GIF decoder: out of memory");
        return 0;
    }
}
