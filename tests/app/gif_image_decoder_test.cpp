// The GIF decoder behind the image decoder hook, on GIF files written byte
// by byte (tests/fixtures/images/make_fixtures.sh) and decoded through
// CCImage, as the texture loader reaches it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCImage.h"
#include "GifImageDecoder.h"
#include "TestFiles.h"

using cocos2d::CCImage;

namespace {

// RGBA bytes, four to a pixel, top row first, laid out as getData() returns them so that the two
// compare directly.
typedef std::vector<unsigned char> Pixels;

// One pixel each. CLEAR is zero in its colour bytes too, so a transparent pixel that kept its
// palette colour would fail the comparison.
const Pixels R{255, 0, 0, 255}, G{0, 255, 0, 255}, B{0, 0, 255, 255}, W{255, 255, 255, 255}, CLEAR{0, 0, 0, 0};

// Joins pixels end to end without marking row ends, so one call can hold a whole picture: six
// pixels make the 24 bytes of a 3 x 2 canvas.
Pixels row(std::initializer_list<Pixels> pixels) {
    Pixels out;
    for (const Pixels& p : pixels) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::string fixture(const std::string& name) { return readWholeFile(sourcePath("tests/fixtures/images/" + name)); }

class GifDecoderTest : public ::testing::Test {
protected:
    // The hook outlives a test, so TearDown clears it again. Only the test that goes through
    // CCImage needs it; the refusal test calls decodeGifImage directly.
    void SetUp() override { cocos2d::setImageDecoderHook(decodeGifImage); }
    void TearDown() override { cocos2d::setImageDecoderHook(nullptr); }
};

}  // namespace

// The interlaced case is one pixel wide so that each row shows its own place: the format stores
// rows 0, 4, 2, 6, 1, 3, 5, 7, and the expected pixels are in display order.
TEST_F(GifDecoderTest, DecodesOneStillPicture) {
    struct Case {
        const char* file;
        bool ok;
        int width, height;
        Pixels pixels;
    } cases[] = {
        {"opaque.gif", true, 3, 2, row({R, G, B, W, B, G})},
        {"transparent.gif", true, 3, 2, row({R, CLEAR, B, W, B, CLEAR})},
        {"interlaced.gif", true, 1, 8, row({R, G, B, W, R, G, B, W})},
        {"no_trailer.gif", true, 3, 2, row({R, G, B, W, B, G})},
        // The local map of the last frame colours the whole canvas; the
        // background index 2 is past that two-colour map.
        {"two_frames.gif", true, 3, 2, row({W, B, W, CLEAR, CLEAR, B})},
        {"beyond_map.gif", true, 2, 1, row({G, CLEAR})},
        {"outside_screen.gif", false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        std::string bytes = fixture(c.file);
        // Checked first because &bytes[0] needs at least one byte, and because an empty fixture
        // could pass for the refusal that outside_screen.gif expects.
        ASSERT_FALSE(bytes.empty()) << c.file;
        CCImage* image = new CCImage();
        bool ok = image->initWithImageData(&bytes[0], static_cast<int>(bytes.size()));
        EXPECT_EQ(ok, c.ok) << c.file;
        // Size and pixels are read only after a success that was also expected; any disagreement
        // has already been reported above.
        if (ok && c.ok) {
            EXPECT_EQ(image->getWidth(), c.width) << c.file;
            EXPECT_EQ(image->getHeight(), c.height) << c.file;
            EXPECT_EQ(image->getBitsPerComponent(), 32) << c.file;
            EXPECT_TRUE(image->hasAlpha());
            EXPECT_FALSE(image->isPremultipliedAlpha());
            EXPECT_EQ(Pixels(image->getData(), image->getData() + c.pixels.size()), c.pixels) << c.file;
        }
        // Gives up the reference that new created, after a refused decode as well.
        image->release();
    }
}

TEST_F(GifDecoderTest, RefusesWhatIsNoUsableGif) {
    std::string opaque = fixture("opaque.gif");
    std::string hugeScreen = opaque;
    // Bytes 6 to 9 hold the screen width and height, two bytes each. At four bytes a pixel this
    // screen would need 17,179,344,900 bytes, more than a 32-bit size can hold.
    hugeScreen[6] = hugeScreen[7] = hugeScreen[8] = hugeScreen[9] = '\xff';  // 65535 x 65535
    std::string noColourMap = opaque;
    noColourMap[10] = 0;  // no global map; the colours are then read as records and fail
    // The "GIX89a" text keeps the rest of a good file, so only its signature can cause the
    // refusal. The cut at 20 bytes leaves seven after the 6-byte signature and the 7-byte screen
    // descriptor.
    const std::string cases[] = {
        "GIF8",  // shorter than six bytes
        "GIF89a",
        "GIX89a" + opaque.substr(6),
        opaque.substr(0, 20),
        hugeScreen,
        noColourMap,
    };
    for (const std::string& bytes : cases) {
        // The sevens are markers: a decoder that wrote a size before it refused the picture would
        // replace them.
        unsigned short width = 7, height = 7;
        int bits = 7;
        unsigned char* pixels = nullptr;
        bool alpha = false, premultiplied = false;
        EXPECT_EQ(decodeGifImage(reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<unsigned>(bytes.size()), &width, &height, &bits, &pixels, &alpha,
                                 &premultiplied),
                  0)
            << bytes.size();
        EXPECT_EQ(pixels, nullptr);
        EXPECT_EQ(width, 7) << "a refused picture leaves the fields alone";
    }
}
