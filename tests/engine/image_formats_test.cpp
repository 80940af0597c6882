// CCImage: TIFF, WebP and two-JPEG pictures made by independent tools
// (tests/fixtures/images/make_fixtures.sh), recognition by content in its
// order, explicit formats, and hostile headers that must fail cleanly
// without reaching the decoder hook.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CCImage.h"
#include "TestFiles.h"

using cocos2d::CCImage;

namespace {

// Turns fixture files, or byte strings assembled from them, into CCImage objects and compares the
// size, flags and pixels with values worked out in the test. Small helpers build the raw bytes, so
// a case can place a wrong length or a cut-off file directly in front of the decoder. A counting
// hook shows how bad input was treated: a call means no built-in format recognised it, no call
// means one claimed it and gave the result itself. The hook is global state, so the test that
// installs it also removes it.
typedef std::vector<unsigned char> Bytes;

// An empty read is reported here by name, but EXPECT does not stop the caller, which then gets an
// empty vector.
Bytes fixture(const std::string& name) {
    std::string data = readWholeFile(sourcePath("tests/fixtures/images/" + name));
    EXPECT_FALSE(data.empty()) << name;
    return Bytes(data.begin(), data.end());
}

// Shifting makes the result independent of the host byte order: 0xFFFFFFF8 gives F8 FF FF FF.
Bytes littleEndian32(uint32_t value) {
    return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The terminating zero is not copied, so "QVPC" gives exactly four bytes. A literal with a zero
// inside would be cut there, so zero padding has to come from Bytes(n, 0).
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Owns the reference that new gives and drops it at the end of the scope, also when an ASSERT
// leaves the test early. Do not copy it: both copies would release the same image.
struct ImageRef {
    CCImage* image = new CCImage();
    ~ImageRef() { image->release(); }
    CCImage* operator->() { return image; }
};

// Set to zero before each case, so a count belongs to one decode only.
int s_hookCalls = 0;

// Accepts whatever it is given and hands out a 1x1 RGBA picture, so a case that reaches it
// succeeds even though its bytes are meaningless.
unsigned char countingHook(const unsigned char*, uint32_t, unsigned short* w, unsigned short* h, int* bpc,
                           unsigned char** pixels, bool* hasAlpha, bool* premultiplied) {
    ++s_hookCalls;
    *w = *h = 1;
    *bpc = 8;
    *pixels = new unsigned char[4]{1, 2, 3, 4};
    *hasAlpha = true;
    *premultiplied = false;
    return 1;
}

// The 4x2 picture the fixture script encodes, straight RGBA.
const unsigned char kPicture[8][4] = {{255, 0, 0, 255},     {0, 255, 0, 128},    {0, 0, 255, 0},
                                      {255, 255, 255, 255}, {200, 100, 50, 128}, {10, 20, 30, 255},
                                      {0, 0, 0, 255},       {128, 128, 128, 64}};

// Pixel i of the picture as a decoder should hand it out.
std::vector<int> expectedPixel(int i, bool alpha) {
    const unsigned char* p = kPicture[i];
    if (!alpha) return {p[0], p[1], p[2]};
    // Integer division truncates: pixel 4, (200, 100, 50) under alpha 128, gives (100, 50, 25,
    // 128), and pixel 2 with alpha 0 gives all zeros.
    return {p[0] * p[3] / 255, p[1] * p[3] / 255, p[2] * p[3] / 255, p[3]};
}

}  // namespace

TEST(ImageFormats, DecodesEveryFormatByContentAndByName) {
    // Format 17 in the last row is a value outside the named formats used here; the picture must
    // still be found by its content.
    struct Case {
        const char* file;
        CCImage::EImageFormat format;
        bool alpha;
    } cases[] = {
        {"rgb_ii.tif", CCImage::kFmtUnKnown, false}, {"rgb_mm.tif", CCImage::kFmtUnKnown, false},
        {"rgb_mm.tif", CCImage::kFmtTiff, false},    {"rgba.tif", CCImage::kFmtUnKnown, true},
        {"rgb.webp", CCImage::kFmtUnKnown, false},   {"rgb.webp", CCImage::kFmtWebp, false},
        {"rgba.webp", CCImage::kFmtUnKnown, true},   {"rgba.webp", static_cast<CCImage::EImageFormat>(17), true},
    };
    for (const Case& c : cases) {
        ImageRef image;
        Bytes bytes = fixture(c.file);
        ASSERT_TRUE(image->initWithImageData(bytes.data(), static_cast<int>(bytes.size()), c.format)) << c.file;
        EXPECT_EQ(image->getWidth(), 4) << c.file;
        EXPECT_EQ(image->getHeight(), 2) << c.file;
        EXPECT_EQ(image->getBitsPerComponent(), 8) << c.file;
        EXPECT_EQ(image->hasAlpha(), c.alpha) << c.file;
        // Alpha and premultiplication go together: pictures with alpha come out multiplied, those
        // without keep their plain colours.
        EXPECT_EQ(image->isPremultipliedAlpha(), c.alpha) << c.file;
        const int step = c.alpha ? 4 : 3;
        for (int i = 0; i < 8; ++i) {
            std::vector<int> expected = expectedPixel(i, c.alpha);
            for (int k = 0; k < step; ++k) {
                // The tolerance of 1 lets a decoder round where expectedPixel truncates.
                EXPECT_NEAR(image->getData()[i * step + k], expected[k], 1) << c.file << " pixel " << i << "." << k;
            }
        }
    }
}

TEST(ImageFormats, TwoJpegPictureTakesItsAlphaFromTheSecondPicture) {
    // Every pixel is colour x alpha-green / 255 of the two JPEGs decoded on
    // their own, truncated: with a grey alpha picture (the usual file), a
    // colour one (only its green counts) and a grey colour picture.
    struct Case {
        const char* name;
        const char* colour;
        const char* alpha;
    } cases[] = {
        {"grey alpha", "colour.jpg", "alpha.jpg"},
        {"colour alpha", "colour.jpg", "colour.jpg"},
        {"grey colour", "alpha.jpg", "colour.jpg"},
    };
    for (const Case& c : cases) {
        Bytes colourFile = fixture(c.colour);
        Bytes alphaFile = fixture(c.alpha);
        // Layout: the four magic bytes, the colour length, the colour JPEG, the alpha length, the
        // alpha JPEG. Both lengths count only the JPEG that follows them.
        Bytes file = concat({text("QVPC"), littleEndian32(static_cast<uint32_t>(colourFile.size())), colourFile,
                             littleEndian32(static_cast<uint32_t>(alphaFile.size())), alphaFile});
        ImageRef image, colour, alpha;
        ASSERT_TRUE(image->initWithImageData(file.data(), static_cast<int>(file.size()))) << c.name;
        // These sizes must stop the test on a mismatch, because the loop below reads 16 * 8 pixels
        // from all three images.
        ASSERT_EQ(image->getWidth(), 16) << c.name;
        ASSERT_EQ(image->getHeight(), 8) << c.name;
        EXPECT_TRUE(image->hasAlpha()) << c.name;
        EXPECT_TRUE(image->isPremultipliedAlpha()) << c.name;
        ASSERT_TRUE(colour->initWithImageData(colourFile.data(), static_cast<int>(colourFile.size()), CCImage::kFmtJpg));
        ASSERT_TRUE(alpha->initWithImageData(alphaFile.data(), static_cast<int>(alphaFile.size()), CCImage::kFmtJpg));
        for (int i = 0; i < 16 * 8; ++i) {
            // Even the grey JPEG is read with three bytes per pixel, so green is at offset 1 in
            // both kinds of alpha picture.
            const unsigned a = alpha->getData()[i * 3 + 1];
            for (int k = 0; k < 3; ++k) {
                // Exact equality is possible although JPEG is lossy, since both sides start from
                // the same JPEG bytes. Colour 200 under alpha 128 gives 25600 / 255 = 100.
                ASSERT_EQ(image->getData()[i * 4 + k], colour->getData()[i * 3 + k] * a / 255)
                    << c.name << " pixel " << i;
            }
            ASSERT_EQ(image->getData()[i * 4 + 3], a) << c.name << " pixel " << i;
        }
    }

    // The fixture file: colour (200, 100, 50) under alpha 128 in the top half.
    Bytes file = fixture("two_jpeg.qvpc");
    ImageRef image;
    ASSERT_TRUE(image->initWithImageData(file.data(), static_cast<int>(file.size())));
    EXPECT_NEAR(image->getData()[0], 100, 2);
    EXPECT_NEAR(image->getData()[1], 50, 2);
    EXPECT_NEAR(image->getData()[2], 25, 2);
    EXPECT_NEAR(image->getData()[3], 128, 2);
}

TEST(ImageFormats, RecognitionDecidesAndHostileHeadersFailCleanly) {
    Bytes colour = fixture("colour.jpg");
    Bytes webp = fixture("rgb.webp");
    Bytes tiff = fixture("rgb_ii.tif");
    // Twenty bytes end before the directory at offset 30, so the header points past the data.
    Bytes truncatedTiff(tiff.begin(), tiff.begin() + 20);
    Bytes hugeTiff = tiff;
    // The directory opens with a two-byte entry count, and the tag, type and count of the first
    // entry take eight more bytes, which puts its value at 30 + 2 + 8 = 40.
    hugeTiff[40] = hugeTiff[41] = 0xFF;  // the directory at 30 starts with the width: now 65535

    // The lengths that wrap are chosen for 32-bit sums: the colour data starts at offset 8, and 8
    // + 0xFFFFFFF8 is 0, so a bounds check on the sum would pass. The two RIFF rows fix the
    // recognition limit: 13 bytes are taken as WebP and fail, while 12 bytes go to the hook.
    struct Case {
        const char* name;
        Bytes bytes;
        CCImage::EImageFormat format;
        bool ok;
        int hookCalls;
    } cases[] = {
        {"narrower alpha picture", fixture("two_jpeg_narrow_alpha.qvpc"), CCImage::kFmtUnKnown, false, 0},
        {"colour length wraps", concat({text("QVPC"), littleEndian32(0xFFFFFFF8u), colour}), CCImage::kFmtUnKnown,
         false, 0},
        {"colour length zero", concat({text("QVPC"), littleEndian32(0), colour}), CCImage::kFmtUnKnown, false, 0},
        {"alpha length wraps",
         concat({text("QVPC"), littleEndian32(static_cast<uint32_t>(colour.size())), colour,
                 littleEndian32(0xFFFFFFFFu), colour}),
         CCImage::kFmtUnKnown, false, 0},
        {"alpha length missing", concat({text("QVPC"), littleEndian32(static_cast<uint32_t>(colour.size())), colour}),
         CCImage::kFmtUnKnown, false, 0},
        {"QVPC magic only", text("QVPCx"), CCImage::kFmtUnKnown, false, 0},
        {"MM wins over later tests", concat({text("MMQVPC"), Bytes(20, 0)}), CCImage::kFmtUnKnown, false, 0},
        {"truncated tiff", truncatedTiff, CCImage::kFmtUnKnown, false, 0},
        {"tiff of 65535 columns", hugeTiff, CCImage::kFmtUnKnown, false, 0},
        {"tiff named webp", tiff, CCImage::kFmtWebp, false, 0},
        {"webp named tiff", webp, CCImage::kFmtTiff, false, 0},
        {"truncated webp", Bytes(webp.begin(), webp.begin() + 30), CCImage::kFmtUnKnown, false, 0},
        {"RIFF WEBP of 13 bytes", concat({text("RIFF"), Bytes(4, 0), text("WEBP"), Bytes(1, 0)}),
         CCImage::kFmtUnKnown, false, 0},
        {"RIFF WEBP of 12 bytes is unknown", concat({text("RIFF"), Bytes(4, 0), text("WEBP")}), CCImage::kFmtUnKnown,
         true, 1},
        {"II of 2 bytes is unknown", text("II"), CCImage::kFmtUnKnown, true, 1},
    };
    cocos2d::setImageDecoderHook(countingHook);
    for (const Case& c : cases) {
        s_hookCalls = 0;
        ImageRef image;
        // The cast removes only the const added by the loop reference; the array itself is not
        // const. The checks here are EXPECT, so a failing case cannot skip the removal of the hook
        // below.
        EXPECT_EQ(image->initWithImageData(const_cast<unsigned char*>(c.bytes.data()), static_cast<int>(c.bytes.size()),
                                           c.format),
                  c.ok)
            << c.name;
        EXPECT_EQ(s_hookCalls, c.hookCalls) << c.name;
    }
    cocos2d::setImageDecoderHook(nullptr);
}
