// CCImage: PNG and JPEG decoding of fixtures encoded here with libpng and
// libjpeg directly, recognition by content, the decoder hook, hostile input,
// saving, and text rendering with the font aliases.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <jpeglib.h>
#include <png.h>

#include "CCFontConfig.h"
#include "CCImage.h"
#include "TempResourceRoot.h"

using cocos2d::CCImage;

namespace {

// Encodes small pictures in memory with libpng and libjpeg, decodes them with CCImage, and checks
// the pixels against known colours. Broken input is cut or patched from those same encodings, and
// a counting hook tells unrecognised bytes from recognised but damaged ones. The other tests save
// and reload a picture through a temporary directory, and render text after the font aliases are
// loaded. Both the hook and the aliases are set globally, so the hook must be cleared again and
// the aliases loaded before any text is matched.
std::vector<unsigned char> encodePng(int width, int height, png_uint_32 format, const std::vector<unsigned char>& pixels,
                                     const std::vector<unsigned char>& colormap = {}, int colormapEntries = 0) {
    png_image image;
    // The simplified libpng interface needs its opaque pointer null and its flags clear before the
    // first call.
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    image.colormap_entries = colormapEntries;
    png_alloc_size_t size = 0;
    const void* cmap = colormap.empty() ? nullptr : colormap.data();
    // This first call only measures. The row stride of 0 tells libpng that the rows are packed
    // without padding.
    EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, cmap));
    std::vector<unsigned char> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, cmap));
    // The second call stores the number of bytes really written in size, so the vector is cut to
    // that.
    out.resize(size);
    return out;
}

// Fills the whole picture with one colour, so the expected value does not depend on position and
// block edges cause no ringing.
std::vector<unsigned char> encodeJpeg(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler has to be in place before the compressor is created, because creation
    // itself can report errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself and may replace it as it grows, so
    // buffer and size are valid only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality comes after, since
    // the defaults also set the quantisation tables.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One row is enough, as every scanline is the same.
    std::vector<unsigned char> row(width * 3);
    for (int x = 0; x < width; ++x) {
        row[x * 3] = r;
        row[x * 3 + 1] = g;
        row[x * 3 + 2] = b;
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<unsigned char> out(buffer, buffer + size);
    // The memory came from malloc inside libjpeg, so it is released with free, after the copy is
    // made.
    free(buffer);
    return out;
}

struct ImageRef {
    CCImage* image = new CCImage();
    ~ImageRef() { image->release(); }
    CCImage* operator->() { return image; }
};

// Takes the bytes by value because the decoder wants a non-const pointer. The copy is gone when
// this returns, so later pixel checks also show that the image does not depend on its input.
bool decode(CCImage* image, std::vector<unsigned char> bytes, CCImage::EImageFormat format = CCImage::kFmtUnKnown) {
    return image->initWithImageData(bytes.data(), static_cast<int>(bytes.size()), format);
}

}  // namespace

TEST(Image, DecodesPngVariants) {
    struct Case {
        const char* name;
        std::vector<unsigned char> file;
        int width;
        bool alpha;
        // The length of this vector is also the number of channels compared: four with alpha,
        // three without. In the first row 200 * 128 / 255 truncates to 100; the grey value 77 is
        // spread over three channels; the fully transparent red palette entry becomes all zeros.
        std::vector<unsigned char> firstPixel;  // premultiplied when alpha
    } cases[] = {
        {"rgba", encodePng(2, 1, PNG_FORMAT_RGBA, {200, 100, 50, 128, 1, 2, 3, 255}), 2, true, {100, 50, 25, 128}},
        {"rgb", encodePng(1, 2, PNG_FORMAT_RGB, {10, 20, 30, 40, 50, 60}), 1, false, {10, 20, 30}},
        {"grey", encodePng(1, 1, PNG_FORMAT_GRAY, {77}), 1, false, {77, 77, 77}},
        {"palette+alpha", encodePng(1, 1, PNG_FORMAT_RGBA_COLORMAP, {0}, {255, 0, 0, 0}, 1), 1, true, {0, 0, 0, 0}},
    };
    for (Case& c : cases) {
        ImageRef image;
        ASSERT_TRUE(decode(image.image, c.file)) << c.name;
        EXPECT_EQ(image->getWidth(), c.width) << c.name;
        EXPECT_EQ(image->hasAlpha(), c.alpha) << c.name;
        EXPECT_EQ(image->isPremultipliedAlpha(), c.alpha) << c.name;
        EXPECT_EQ(image->getBitsPerComponent(), 8);
        std::vector<unsigned char> first(image->getData(), image->getData() + c.firstPixel.size());
        EXPECT_EQ(first, c.firstPixel) << c.name;
    }
}

TEST(Image, DecodesJpegAsRgb) {
    ImageRef image;
    ASSERT_TRUE(decode(image.image, encodeJpeg(16, 8, 200, 40, 90)));
    EXPECT_EQ(image->getWidth(), 16);
    EXPECT_EQ(image->getHeight(), 8);
    EXPECT_FALSE(image->hasAlpha());
    // Row 3, column 5 at three bytes per pixel is offset 159. The three colour values differ, so
    // swapped channels would be noticed.
    unsigned char* p = image->getData() + (3 * 16 + 5) * 3;
    EXPECT_NEAR(p[0], 200, 3);
    EXPECT_NEAR(p[1], 40, 3);
    EXPECT_NEAR(p[2], 90, 3);
}

namespace {

int s_hookCalls = 0;

unsigned char oneRedPixel(const unsigned char*, uint32_t, unsigned short* w, unsigned short* h, int* bpc,
                          unsigned char** pixels, bool* hasAlpha, bool* premultiplied) {
    ++s_hookCalls;
    *w = *h = 1;
    *bpc = 8;
    *pixels = new unsigned char[4]{255, 0, 0, 255};
    *hasAlpha = true;
    *premultiplied = false;
    return 1;
}

}  // namespace

TEST(Image, RefusesBrokenInputAndFallsBackToTheHook) {
    std::vector<unsigned char> png = encodePng(4, 4, PNG_FORMAT_RGBA, std::vector<unsigned char>(64, 9));
    std::vector<unsigned char> jpeg = encodeJpeg(8, 8, 1, 2, 3);
    std::vector<unsigned char> hugePng = png;
    // The width is stored big-endian after the 8-byte signature, the 4-byte chunk length and the
    // 4-byte chunk type, hence offset 16; 0x000186A0 is 100000.
    hugePng[16] = 0x00; hugePng[17] = 0x01; hugePng[18] = 0x86; hugePng[19] = 0xA0;  // width 100000
    std::vector<unsigned char> pngSignatureOnly(png.begin(), png.begin() + 8);
    std::vector<unsigned char> pngSignaturePlusOne(png.begin(), png.begin() + 9);

    // The 33-byte row holds the signature and one complete IHDR chunk, 8 + 4 + 4 + 13 + 4, but no
    // pixel data. The signature rows fix the limit: 8 bytes alone are left to the hook, one more
    // byte makes it a PNG that fails.
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        CCImage::EImageFormat format;
        bool ok;
        int hookCalls;  // with the hook installed
    } cases[] = {
        {"truncated png", std::vector<unsigned char>(png.begin(), png.begin() + png.size() / 2), CCImage::kFmtUnKnown, false, 0},
        {"png header only", std::vector<unsigned char>(png.begin(), png.begin() + 33), CCImage::kFmtUnKnown, false, 0},
        {"huge png", hugePng, CCImage::kFmtUnKnown, false, 0},
        {"truncated jpeg header", std::vector<unsigned char>(jpeg.begin(), jpeg.begin() + 20), CCImage::kFmtUnKnown, false, 0},
        {"jpeg named png", jpeg, CCImage::kFmtPng, false, 0},
        {"png as format 17", png, static_cast<CCImage::EImageFormat>(17), true, 0},
        {"8-byte signature is no png", pngSignatureOnly, CCImage::kFmtUnKnown, true, 1},
        {"9-byte signature goes to png", pngSignaturePlusOne, CCImage::kFmtUnKnown, false, 0},
        {"unknown bytes", std::vector<unsigned char>(40, 'x'), CCImage::kFmtUnKnown, true, 1},
        {"raw too short", std::vector<unsigned char>(15, 0), CCImage::kFmtRawData, false, 0},
    };
    for (bool withHook : {false, true}) {
        cocos2d::setImageDecoderHook(withHook ? oneRedPixel : nullptr);
        for (Case& c : cases) {
            s_hookCalls = 0;
            ImageRef image;
            bool ok = decode(image.image, c.bytes, c.format);
            // Without a hook, a case may succeed only if a built-in decoder handles it. "png as
            // format 17" therefore passes both times, while "unknown bytes" passes only with the
            // hook.
            EXPECT_EQ(ok, withHook ? c.ok : (c.ok && c.hookCalls == 0)) << c.name << " hook " << withHook;
            EXPECT_EQ(s_hookCalls, withHook ? c.hookCalls : 0) << c.name;
        }
    }
    // Reached even after failures, because the loop uses only EXPECT; a hook left behind would
    // change the results of later tests.
    cocos2d::setImageDecoderHook(nullptr);
    ImageRef image;
    EXPECT_FALSE(image->initWithImageData(nullptr, 10));
    EXPECT_FALSE(image->initWithImageData(png.data(), 0));
    EXPECT_FALSE(image->initWithImageFile("no/such/file.png"));
}

TEST(Image, SavesAndReloadsThroughTheFileUtilities) {
    // Must outlive the reloads below: files are written by full path but loaded by bare name.
    TempResourceRoot root;
    std::vector<unsigned char> pixels = {200, 100, 50, 128, 0, 0, 0, 0, 10, 20, 30, 255, 255, 255, 255, 255};
    ImageRef original;
    ASSERT_TRUE(decode(original.image, encodePng(2, 2, PNG_FORMAT_RGBA, pixels)));
    ASSERT_TRUE(original->saveToFile((root.path() + "/out.png").c_str(), false));
    ASSERT_TRUE(original->saveToFile((root.path() + "/out.jpg").c_str()));
    EXPECT_FALSE(original->saveToFile((root.path() + "/out.bmp").c_str()));

    ImageRef reloaded;
    ASSERT_TRUE(reloaded->initWithImageFile("out.png", CCImage::kFmtUnKnown));
    // All 16 bytes, 2 * 2 * 4, must match. The original holds 100 for red 200 under alpha 128; if
    // that were stored as it is and multiplied again on loading, it would come back as 50.
    EXPECT_EQ(std::vector<unsigned char>(reloaded->getData(), reloaded->getData() + 16),
              std::vector<unsigned char>(original->getData(), original->getData() + 16));
    ImageRef jpeg;
    ASSERT_TRUE(jpeg->initWithImageFile("out.jpg", CCImage::kFmtUnKnown));
    // JPEG is lossy and has no alpha, so only the width and the missing alpha are checked.
    EXPECT_EQ(jpeg->getWidth(), 2);
    EXPECT_FALSE(jpeg->hasAlpha());
}

TEST(Image, RendersTextWithTheChineseFontAliases) {
    cocos2d::ccLoadFontAliases();
    for (const char* requested : {"Microsoft YaHei", "SimHei"}) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(requested));
        // Both substitutions must run before the match; the aliases act in the first one. The null
        // configuration means the current one, which the call above has to have prepared.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* family = nullptr;
        ASSERT_NE(match, nullptr);
        FcPatternGetString(match, FC_FAMILY, 0, &family);
        // Fontconfig picks the nearest font rather than failing, so only the family name shows
        // that the alias worked. The string belongs to match, which is why match is destroyed
        // afterwards.
        EXPECT_STREQ(reinterpret_cast<char*>(family), "WenQuanYi Micro Hei") << requested;
        FcPatternDestroy(match);
        FcPatternDestroy(pattern);
    }

    // A width or height of 0 leaves that side to the text, and the exact size is then not checked.
    struct Case { const char* text; int width, height; } cases[] = {
        {"Hello", 0, 0}, {"斗地主 大厅", 0, 0}, {"wrapped words in a narrow box", 60, 0}, {"fixed", 100, 40},
    };
    for (const Case& c : cases) {
        ImageRef image;
        ASSERT_TRUE(image->initWithString(c.text, c.width, c.height, CCImage::kAlignCenter, "Microsoft YaHei", 20))
            << c.text;
        if (c.width) { EXPECT_EQ(image->getWidth(), c.width); }
        if (c.height) { EXPECT_EQ(image->getHeight(), c.height); }
        EXPECT_GT(image->getWidth(), 10);
        EXPECT_GT(image->getHeight(), 10);
        EXPECT_TRUE(image->hasAlpha());
        EXPECT_FALSE(image->isPremultipliedAlpha());
        int covered = 0;
        // Each comparison adds 0 or 1, giving the number of pixels more than half opaque. It
        // proves that glyphs were drawn, not just that an image was allocated.
        for (int i = 0; i < image->getWidth() * image->getHeight(); ++i) covered += image->getData()[i * 4 + 3] > 128;
        EXPECT_GT(covered, 10) << c.text;
    }
    ImageRef wide;
    ASSERT_TRUE(wide->initWithString("wrapped words in a narrow box", 0, 0, CCImage::kAlignCenter, "Arial", 20));
    ImageRef narrow;
    ASSERT_TRUE(narrow->initWithString("wrapped words in a narrow box", 60, 0, CCImage::kAlignCenter, "Arial", 20));
    EXPECT_GT(narrow->getHeight(), wide->getHeight()) << "a fixed width wraps onto more lines";

    // Nothing to draw and undecodable text are both refused. The bytes FF and FE never occur in
    // valid UTF-8.
    ImageRef empty;
    EXPECT_FALSE(empty->initWithString("", 0, 0));
    EXPECT_FALSE(empty->initWithString("\xff\xfe bad utf8", 0, 0));
}
