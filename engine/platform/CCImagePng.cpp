// PNG through libpng, from memory and to a file. Decoded pictures are
// expanded to 8-bit RGB or RGBA; pictures with alpha are premultiplied, which
// is what the sprites' default blending expects.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "CCCommon.h"
#include "CCImage.h"

namespace cocos2d {

namespace {

// Reads PNG data from memory into a CCImage and writes pixels back out as PNG. On reading, libpng
// pulls bytes through this cursor, its transforms bring the various pixel formats down to three or
// four 8-bit channels, and pictures with alpha are then premultiplied; the writer reverses that
// step when it keeps alpha. Errors on either side jump to the cleanup block of the function at
// work. offset must not exceed length, as the bounds check subtracts one from the other.
struct PngSource {
    const unsigned char* data;
    size_t length;
    size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // Compares with the bytes left rather than adding to offset, which could wrap: with 100 bytes
    // and offset 96, a request for 8 fails. png_error does not return, so the copy below is not
    // reached.
    if (count > source->length - source->offset) png_error(png, "truncated PNG data");
    memcpy(out, source->data + source->offset, count);
    source->offset += count;
}

void reportPngWarning(png_structp, png_const_charp) {}

// Shared by reader and writer. It must not return to libpng, so it jumps to whichever setjmp was
// set on this png.
void reportPngError(png_structp png, png_const_charp message) {
    CCLog("PNG decoder: %s", message);
    png_longjmp(png, 1);
}

void premultiply(unsigned char* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        unsigned char* p = pixels + i * 4;
        unsigned a = p[3];
        // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. Alpha 255 leaves
        // the colour unchanged and alpha 0 makes it 0.
        p[0] = static_cast<unsigned char>((p[0] * a + 127) / 255);
        p[1] = static_cast<unsigned char>((p[1] * a + 127) / 255);
        p[2] = static_cast<unsigned char>((p[2] * a + 127) / 255);
    }
}

}  // namespace

bool CCImage::initWithPngData(const unsigned char* data, size_t length) {
    // Only peeks at the signature; the cursor still starts at 0 because libpng reads those eight
    // bytes again itself.
    if (length < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, reportPngError, reportPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource source{data, length, 0};
    // Locals that must survive the jump are volatile or owned outside it.
    unsigned char* volatile pixels = nullptr;
    std::vector<png_bytep> rows;
    // Target of every png_error below, including the ones raised here. pixels may still be null
    // then, which delete[] accepts.
    if (setjmp(png_jmpbuf(png))) {
        delete[] pixels;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Must precede png_read_info, which applies these limits while reading the header.
    png_set_user_limits(png, kCCImageMaxSide, kCCImageMaxSide);
    png_set_read_fn(png, &source, readFromMemory);
    png_read_info(png, info);

    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    // Two sides that are each within the limit can still multiply to too many pixels.
    if (static_cast<long>(width) * static_cast<long>(height) > kCCImageMaxPixels) png_error(png, "picture too large");

    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    // Turns a transparent colour or palette transparency into a real alpha channel, so even a
    // palette picture can end up with four channels.
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Lets png_read_image merge the passes of an interlaced file into complete rows.
    png_set_interlace_handling(png);
    // Makes the info describe the transformed output. A 4-bit palette picture 10 pixels wide with
    // transparency now reports 4 channels and 40 bytes a row; without this call the checks below
    // would see the file's own format.
    png_read_update_info(png, info);

    int channels = png_get_channels(png, info);
    if (channels != 3 && channels != 4) png_error(png, "unexpected channel count");
    size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes != static_cast<size_t>(width) * channels) png_error(png, "unexpected row size");
    pixels = new (std::nothrow) unsigned char[rowBytes * height];
    if (!pixels) png_error(png, "out of memory");
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels + y * rowBytes;
    png_read_image(png, rows.data());
    // Reads the chunks after the pixels, so data cut off there still fails the whole picture.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    // No libpng call follows, so nothing can jump any more; a failed decode leaves the image's
    // fields untouched.
    m_pData = pixels;
    m_nWidth = static_cast<unsigned short>(width);
    m_nHeight = static_cast<unsigned short>(height);
    m_nBitsPerComponent = 8;
    m_bHasAlpha = channels == 4;
    m_bPreMulti = m_bHasAlpha;
    if (m_bHasAlpha) premultiply(m_pData, static_cast<size_t>(width) * height);
    return true;
}

// Writes rows of 3 or 4 bytes per pixel; alpha is undone from premultiplied
// pixels so the file holds straight colours.
bool writePngFile(const char* path, const unsigned char* pixels, int width, int height, bool hasAlpha,
                  bool premultiplied, bool toRGB) {
    FILE* fp = fopen(path, "wb");
    if (!fp) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, reportPngError, reportPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        fclose(fp);
        return false;
    }
    // With toRGB the alpha is dropped and premultiplied colours are written as they are, which
    // looks like the picture laid over black.
    int outChannels = (hasAlpha && !toRGB) ? 4 : 3;
    int inChannels = hasAlpha ? 4 : 3;
    std::vector<unsigned char> row(static_cast<size_t>(width) * outChannels);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(fp);
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, width, height, 8, outChannels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = pixels + static_cast<size_t>(y) * width * inChannels;
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = in + x * inChannels;
            unsigned char* o = row.data() + x * outChannels;
            unsigned a = hasAlpha ? p[3] : 255;
            for (int c = 0; c < 3; ++c) {
                unsigned v = p[c];
                // Divides the alpha out with rounding, skipping 0, which cannot be divided by, and
                // 255, which changes nothing. Precision is lost: 200 premultiplied at alpha 128 is
                // stored as 100 and comes back as 25564 / 128 = 199.
                if (premultiplied && outChannels == 4 && a > 0 && a < 255) v = (v * 255 + a / 2) / a;
                // A colour larger than its alpha would overflow the byte: 130 at alpha 128 gives
                // 259, stored as 255.
                o[c] = static_cast<unsigned char>(v > 255 ? 255 : v);
            }
            if (outChannels == 4) o[3] = static_cast<unsigned char>(a);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // A failed final flush shows up only in the close result. A failed write leaves the partial
    // file on disk.
    return fclose(fp) == 0;
}

}  // namespace cocos2d
