// Image effects: the parsing of descriptions, the colour formulas as a pixel
// table, clipping against source pictures written to a scratch resource
// root, and the effect reaching a picture loaded by description.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCImage.h"
#include "CCImageEffect.h"
#include "TempResourceRoot.h"

using cocos2d::CCImage;
using cocos2d::applyImageEffect;
using cocos2d::parseImageEffect;

namespace {

// Runs the effect code on pictures of a few pixels, small enough to compare every byte with a
// table row. A description goes through split, which hands its fields to applyImageEffect, and
// that changes the pixel buffer in place. Clipping also reads a second picture by name, so
// writePng has to put it below a live TempResourceRoot first. The last test takes the whole path
// instead, from a description given to CCImage to the bytes it holds, with a decoder hook standing
// in for one format.
typedef std::vector<unsigned char> Pixels;

const std::string kPrefix = "/*<EFFECT>*/";

// Writes straight RGBA pixels as a PNG below the resource root (the decoder
// premultiplies them again on reading).
void writePng(TempResourceRoot& root, const std::string& name, int width, int height, Pixels rgba) {
    // A new CCImage starts with one reference, which the release at the end gives back.
    CCImage* image = new CCImage();
    ASSERT_TRUE(image->initWithImageData(rgba.data(), static_cast<int>(rgba.size()), CCImage::kFmtRawData, width,
                                         height, 8));
    // The false keeps the alpha channel; with true the file would be saved as RGB, and holes.png
    // would lose its transparent pixel.
    ASSERT_TRUE(image->saveToFile((root.path() + "/" + name).c_str(), false));
    image->release();
}

// parseImageEffect rewrites the path it is given, so it works on a copy. The first field is the
// picture's own path, the second the effect's name.
std::vector<std::string> split(const std::string& description) {
    std::string path = description;
    std::vector<std::string> fields;
    parseImageEffect(path, fields);
    return fields;
}

}  // namespace

// The prefix counts only at the very start, and at least one bar must follow it. Empty fields are
// dropped: "a.png||gray|" gives two fields. With nothing but bars there is no first field to
// become the path, so the path stays "||" although the text still counts as a description.
TEST(ImageEffect, ParsesDescriptions) {
    struct Case {
        std::string text;
        bool description;
        std::string path;
        std::vector<std::string> fields;
    } cases[] = {
        {kPrefix + "a.png|gray", true, "a.png", {"a.png", "gray"}},
        {kPrefix + "a.png||gray|", true, "a.png", {"a.png", "gray"}},
        {kPrefix + "b|clipping|s.png|1|2|3|4", true, "b", {"b", "clipping", "s.png", "1", "2", "3", "4"}},
        {kPrefix + "||", true, "||", {}},
        {kPrefix + "a", false, kPrefix + "a", {}},
        {"a.png|gray", false, "a.png|gray", {}},
        {"x" + kPrefix + "a.png|gray", false, "x" + kPrefix + "a.png|gray", {}},
    };
    for (const Case& c : cases) {
        std::string path = c.text;
        // The stale entry shows that parsing a description replaces earlier fields instead of
        // adding to them.
        std::vector<std::string> fields{"stale"};
        EXPECT_EQ(parseImageEffect(path, fields), c.description) << c.text;
        EXPECT_EQ(path, c.path) << c.text;
        // For a text that is no description only the unchanged path is checked; what becomes of
        // the fields is left open.
        if (c.description) {
            EXPECT_EQ(fields, c.fields) << c.text;
        }
    }
}

// The inputs are chosen to tell formulas apart. Gray of 200, 100, 50 is 124, where a plain average
// would give 116. Highlight scales by 1.15 and stops at 255: 100 becomes 115, 240 becomes 255, and
// 0 stays 0, which adding 15 would not give. Darken scales by 0.6 and drops the fraction, so 1
// becomes 0. Alpha is untouched, and an unknown name such as sepia changes nothing.
TEST(ImageEffect, ColourFormulas) {
    struct Case {
        const char* effect;
        Pixels in;
        bool alpha;
        Pixels out;
    } cases[] = {
        {"gray", {200, 100, 50, 255}, true, {124, 124, 124, 255}},
        {"gray", {200, 100, 50}, false, {124, 124, 124}},
        {"highlight", {240, 100, 0, 255}, true, {255, 115, 0, 255}},
        {"highlight", {100, 100, 100, 50}, true, {115, 115, 115, 50}},  // premultiplied colour may pass its alpha
        {"darken", {255, 100, 1}, false, {153, 60, 0}},
        {"darken", {255, 100, 1, 7}, true, {153, 60, 0, 7}},
        {"sepia", {200, 100, 50, 255}, true, {200, 100, 50, 255}},
    };
    for (const Case& c : cases) {
        Pixels pixels = c.in;
        applyImageEffect(pixels.data(), 1, 1, c.alpha, true, split(kPrefix + "a.png|" + c.effect));
        EXPECT_EQ(pixels, c.out) << c.effect;
    }
    // A wrong number of fields leaves the picture as it is.
    for (const char* fields : {"a.png", "a.png|gray|1", "a.png|darken|s|0|0|0|0"}) {
        // The first entry has no bar and so is no description at all; the others have three and
        // seven fields, where gray and darken take two.
        Pixels pixels{200, 100, 50, 255};
        applyImageEffect(pixels.data(), 1, 1, true, true, split(kPrefix + fields));
        EXPECT_EQ(pixels, (Pixels{200, 100, 50, 255})) << fields;
    }
}

// With a premultiplied base, the source colour is scaled by the base's alpha and the base's colour
// is lost: 40 under alpha 128 gives 40 * 128 / 255, so 20. Stretching two pixels to four samples
// the source at 0, 0.5, 1 and 1.5, the last held at the edge: 0, 100, 200, 200. A rectangle that
// leaves the source, as 1 + 2 > 2 does, leaves the base unchanged.
TEST(ImageEffect, ClippingPaintsTheSourceInsideTheBaseShape) {
    TempResourceRoot root;
    writePng(root, "two.png", 2, 1, {10, 20, 30, 255, 40, 50, 60, 255});
    writePng(root, "holes.png", 2, 1, {10, 20, 30, 0, 40, 50, 60, 255});
    writePng(root, "ramp.png", 2, 1, {0, 0, 0, 255, 200, 200, 200, 255});
    writePng(root, "wide.png", 4, 1, {9, 9, 9, 255, 10, 20, 30, 255, 40, 50, 60, 255, 9, 9, 9, 255});

    struct Case {
        const char* name;
        std::string fields;
        int width;
        Pixels base;
        bool alpha;
        bool premultiplied;
        Pixels out;
    } cases[] = {
        {"same size: no interpolation", "two.png|0|0|2|1", 2, {255, 255, 255, 255, 90, 90, 90, 128}, true, true,
         {10, 20, 30, 255, 20, 25, 30, 128}},
        {"rectangle inside a wider source", "wide.png|1|0|2|1", 2, {255, 255, 255, 255, 90, 90, 90, 128}, true, true,
         {10, 20, 30, 255, 20, 25, 30, 128}},
        {"zeros stretch the whole source", "ramp.png|0|0|0|0", 4,
         {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}, true, true,
         {0, 0, 0, 255, 100, 100, 100, 255, 200, 200, 200, 255, 200, 200, 200, 255}},
        {"transparent source pixel", "holes.png|0|0|2|1", 2, {255, 255, 255, 255, 255, 255, 255, 255}, true, true,
         {0, 0, 0, 0, 40, 50, 60, 255}},
        {"straight base keeps its darkened colours", "holes.png|0|0|2|1", 2, {255, 100, 1, 200, 255, 100, 1, 200},
         true, false, {153, 60, 0, 0, 153, 60, 0, 200}},
        {"base without alpha", "two.png|0|0|2|1", 2, {255, 255, 255, 255, 255, 255}, false, true,
         {255, 255, 255, 255, 255, 255}},
        {"rectangle past the source", "two.png|1|0|2|1", 2, {255, 255, 255, 255, 90, 90, 90, 128}, true, true,
         {255, 255, 255, 255, 90, 90, 90, 128}},
        {"negative rectangle", "two.png|-1|0|2|1", 2, {255, 255, 255, 255, 90, 90, 90, 128}, true, true,
         {255, 255, 255, 255, 90, 90, 90, 128}},
        {"zero height", "two.png|0|1|2|0", 2, {255, 255, 255, 255, 90, 90, 90, 128}, true, true,
         {255, 255, 255, 255, 90, 90, 90, 128}},
        {"missing source", "none.png|0|0|0|0", 2, {255, 255, 255, 255, 90, 90, 90, 128}, true, true,
         {255, 255, 255, 255, 90, 90, 90, 128}},
    };
    for (const Case& c : cases) {
        Pixels pixels = c.base;
        applyImageEffect(pixels.data(), c.width, 1, c.alpha, c.premultiplied,
                         split(kPrefix + "base.png|clipping|" + c.fields));
        EXPECT_EQ(pixels, c.out) << c.name;
    }
}

namespace {

// Ignores the data it is given and always reports one pixel at 32 bits per component, though it
// fills only four bytes. The buffer comes from new[] and is handed to the caller; nothing here
// frees it.
unsigned char thirtyTwoBitPicture(const unsigned char*, uint32_t, unsigned short* w, unsigned short* h, int* bpc,
                                  unsigned char** pixels, bool* hasAlpha, bool* premultiplied) {
    *w = *h = 1;
    *bpc = 32;
    *pixels = new unsigned char[4]{200, 100, 50, 255};
    *hasAlpha = true;
    *premultiplied = false;
    return 1;
}

}  // namespace

TEST(ImageEffect, LoadingByDescriptionAppliesTheEffectToEightBitPictures) {
    TempResourceRoot root;
    writePng(root, "a.png", 1, 1, {200, 100, 50, 255});
    root.write("b.gif", "not decoded by a built-in decoder");
    // Set for the whole program, not for one image, so it has to be taken out again at the end of
    // the test.
    cocos2d::setImageDecoderHook(thirtyTwoBitPicture);

    struct Case {
        std::string path;
        bool ok;
        Pixels first;
    } cases[] = {
        {kPrefix + "a.png|gray", true, {124, 124, 124, 255}},
        {kPrefix + "a.png|gray|1", true, {200, 100, 50, 255}},
        {kPrefix + "b.gif|gray", true, {200, 100, 50, 255}},  // 32 bits per component: no effect
        {kPrefix + "missing.png|gray", false, {}},
    };
    for (const Case& c : cases) {
        // Both loading functions must give the same result for each description.
        for (bool threadSafe : {false, true}) {
            CCImage* image = new CCImage();
            bool ok = threadSafe ? image->initWithImageFileThreadSafe(c.path.c_str(), CCImage::kFmtUnKnown)
                                 : image->initWithImageFile(c.path.c_str(), CCImage::kFmtUnKnown);
            EXPECT_EQ(ok, c.ok) << c.path;
            if (ok) {
                // The pictures are one RGBA pixel, so four bytes are the whole of it. They are
                // read only after a successful load, as the missing file has no pixels to compare.
                EXPECT_EQ(Pixels(image->getData(), image->getData() + 4), c.first) << c.path;
            }
            image->release();
        }
    }
    cocos2d::setImageDecoderHook(nullptr);
}
