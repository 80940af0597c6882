// Text rasterisation: where each alignment code puts the text, straight fill
// and stroke colours, the size of a stroked label without given bounds,
// bold, the ignored shadow, and the texture-size refusal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CCImage.h"
#include "CCTexture2D.h"

using cocos2d::CCImage;

namespace {

// Renders text into CCImage buffers and judges the result by its pixels rather than against stored
// pictures. inkOf scans the alpha channel and returns the bounding box and amount of ink, from
// which the tests derive position, margins and weight. Plain text goes through the image's own
// init calls and outlined text through renderStroked, so both paths can be held to the same
// expectations. The last test turns to CCTexture2D and a refused font definition.
struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    long opaque = 0;
    long alphaSum = 0;
    bool any() const { return right >= 0; }
    double centreX() const { return (left + right) / 2.0; }
    double centreY() const { return (top + bottom) / 2.0; }
};

// Expects four bytes per pixel with alpha last. alphaSum takes in every pixel, while the box and
// the opaque count use only those at or above the threshold: 255 keeps fully covered pixels, 1
// keeps the faintest edge. If nothing qualifies, right stays -1 and any() is false.
Ink inkOf(CCImage* image, int threshold = 128) {
    Ink ink;
    for (int y = 0; y < image->getHeight(); ++y) {
        for (int x = 0; x < image->getWidth(); ++x) {
            int a = image->getData()[(y * image->getWidth() + x) * 4 + 3];
            ink.alphaSum += a;
            if (a < threshold) continue;
            ++ink.opaque;
            if (x < ink.left) ink.left = x;
            if (x > ink.right) ink.right = x;
            if (y < ink.top) ink.top = y;
            if (y > ink.bottom) ink.bottom = y;
        }
    }
    return ink;
}

// Owns the reference that new gives and releases it at the end of the scope, also when an ASSERT
// leaves the test early. A copy would release the same image twice, so pass it by reference.
struct Image {
    CCImage* image = new CCImage();
    ~Image() { image->release(); }
    CCImage* operator->() { return image; }
};

// Without colours given, the fill is white and the pen red. The code is cast unchecked, so values
// outside the enum reach the renderer as they are. A width or height of 0 leaves that side to be
// measured from the text.
bool renderStroked(Image& out, const char* text, int width, int height, int code, float strokeSize,
                   float fill[3] = nullptr, float pen[3] = nullptr, bool shadow = false) {
    float white[3] = {1, 1, 1}, red[3] = {1, 0, 0};
    float* f = fill ? fill : white;
    float* p = pen ? pen : red;
    return out->initWithStringShadowStroke(text, width, height, static_cast<CCImage::ETextAlign>(code), "Arial", 40,
                                           f[0], f[1], f[2], shadow, 3, -3, 0.5f, 2, true, p[0], p[1], p[2],
                                           strokeSize);
}

}  // namespace

// Third of the box (0, 1, 2) in which the text's ink lies, per code.
TEST(TextRender, AlignmentCodesPlaceTheTextInTheBox) {
    // In hexadecimal the codes split into two digits. The low one gives the column: 1 left, 2
    // right, 3 centre. The high one gives the row: 1 top, 2 bottom, 3 middle. So 50 is 0x32:
    // right, middle row.
    struct Case { int code; int column; int row; } cases[] = {
        {17, 0, 0}, {18, 2, 0}, {19, 1, 0}, {33, 0, 2}, {34, 2, 2}, {35, 1, 2},
        {49, 0, 1}, {50, 2, 1}, {51, 1, 1}, {0, 0, 0}, {0x44, 0, 0},  // unknown codes: top left
    };
    const int width = 300, height = 150;
    for (bool stroked : {false, true}) {
        for (const Case& c : cases) {
            Image image;
            bool ok = stroked ? renderStroked(image, "X", width, height, c.code, 2)
                              : image->initWithString("X", width, height, static_cast<CCImage::ETextAlign>(c.code),
                                                      "Arial", 40);
            ASSERT_TRUE(ok) << c.code;
            ASSERT_EQ(image->getWidth(), width);
            ASSERT_EQ(image->getHeight(), height);
            Ink ink = inkOf(image.image);
            ASSERT_TRUE(ink.any()) << c.code;
            // Truncation turns the centre into a third of the box: in a width of 300, a centre at
            // 40 gives 0, at 150 gives 1 and at 270 gives 2.
            EXPECT_EQ(static_cast<int>(ink.centreX() * 3 / width), c.column) << "code " << c.code << " stroked " << stroked;
            EXPECT_EQ(static_cast<int>(ink.centreY() * 3 / height), c.row) << "code " << c.code << " stroked " << stroked;
        }
    }
}

TEST(TextRender, PlainTextIsTheFillColourWithCoverageAsAlpha) {
    Image image;
    ASSERT_TRUE(image->initWithStringShadowStroke("Fill 88", 0, 0, CCImage::kAlignCenter, "Arial", 30, 0.2f, 0.4f,
                                                  0.6f));
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_FALSE(image->isPremultipliedAlpha());
    int partial = 0;
    for (int i = 0; i < image->getWidth() * image->getHeight(); ++i) {
        const unsigned char* p = image->getData() + i * 4;
        // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153. They must hold in every pixel, even fully
        // transparent ones, because the colour is not premultiplied and alpha alone carries the
        // coverage.
        ASSERT_EQ(p[0], 51);
        ASSERT_EQ(p[1], 102);
        ASSERT_EQ(p[2], 153);
        partial += p[3] > 0 && p[3] < 255;
    }
    EXPECT_GT(partial, 0) << "edges are anti-aliased through alpha";
    // Some pixels must also be fully covered, or text that is faint throughout would pass.
    EXPECT_GT(inkOf(image.image, 255).opaque, 0);
}

TEST(TextRender, StrokeOutlinesTheFillInStraightColours) {
    Image image;
    float fill[3] = {0, 1, 0}, pen[3] = {1, 0, 0};
    // A single upright stem makes the middle row simple to read: red outline, green fill, red
    // outline.
    ASSERT_TRUE(renderStroked(image, "I", 0, 0, 17, 6, fill, pen));
    Ink ink = inkOf(image.image, 255);
    ASSERT_TRUE(ink.any());
    int midY = static_cast<int>(ink.centreY());
    const unsigned char* row = image->getData() + static_cast<size_t>(midY) * image->getWidth() * 4;
    int firstOpaque = -1, lastOpaque = -1;
    for (int x = 0; x < image->getWidth(); ++x) {
        // Skips half-covered edge pixels, so the two ends found are solid outline.
        if (row[x * 4 + 3] != 255) continue;
        if (firstOpaque < 0) firstOpaque = x;
        lastOpaque = x;
    }
    ASSERT_GE(firstOpaque, 0);
    const unsigned char* edge = row + firstOpaque * 4;
    // Halfway between the outer edges lies inside the stem, where the fill must show and not the
    // pen.
    const unsigned char* middle = row + (firstOpaque + lastOpaque) / 2 * 4;
    EXPECT_EQ(edge[0], 255);
    EXPECT_EQ(edge[1], 0);
    EXPECT_EQ(middle[0], 0);
    EXPECT_EQ(middle[1], 255);
    // Half-covered pixels outside the outline keep the pen's colour
    // instead of darkening towards black.
    for (int x = 0; x < firstOpaque; ++x) {
        const unsigned char* p = row + x * 4;
        // Fainter pixels are not judged. Red darkened by half coverage would read about 128 here,
        // far below the 240 required.
        if (p[3] > 16) {
            EXPECT_GE(p[0], 240) << x;
            EXPECT_LE(p[1], 15) << x;
        }
    }
}

TEST(TextRender, StrokedTextWithoutBoundsKeepsItsLeftMarginOnTheRight) {
    Image plain;
    ASSERT_TRUE(plain->initWithString("Hello 斗地主", 0, 0, CCImage::kAlignCenter, "Arial", 40));
    // Threshold 1 counts the faintest edge pixel, so the box covers everything that was drawn.
    Ink plainInk = inkOf(plain.image, 1);
    for (float strokeSize : {1.0f, 4.0f, 9.0f}) {
        Image stroked;
        ASSERT_TRUE(renderStroked(stroked, "Hello 斗地主", 0, 0, 51, strokeSize));
        Ink ink = inkOf(stroked.image, 1);
        ASSERT_TRUE(ink.any());
        // Columns count from 0: in an image 200 wide whose ink ends at column 189, 10 empty
        // columns remain. Ink cut off on the right would leave none.
        int rightMargin = stroked->getWidth() - 1 - ink.right;
        EXPECT_NEAR(rightMargin, ink.left, 2) << strokeSize;
        int bottomMargin = stroked->getHeight() - 1 - ink.bottom;
        EXPECT_NEAR(bottomMargin, ink.top, 2) << strokeSize;
        // The pen adds half its width on each side; none of it is cut off.
        EXPECT_GE(ink.right - ink.left, plainInk.right - plainInk.left + static_cast<int>(strokeSize) - 2)
            << strokeSize;
    }
}

TEST(TextRender, NegativeSizeIsBoldAndShadowChangesNothing) {
    Image regular, bold;
    ASSERT_TRUE(regular->initWithString("Bold 123", 0, 0, CCImage::kAlignLeft, "Arial", 20));
    // The sign only selects bold; the size is still 20, which is why the heights must match below.
    ASSERT_TRUE(bold->initWithString("Bold 123", 0, 0, CCImage::kAlignLeft, "Arial", -20));
    // Bold must add more than a tenth to the total alpha, so small differences in edge smoothing
    // are not enough.
    EXPECT_GT(inkOf(bold.image).alphaSum, inkOf(regular.image).alphaSum * 11 / 10);
    EXPECT_EQ(bold->getHeight(), regular->getHeight());

    Image withShadow, without;
    ASSERT_TRUE(renderStroked(withShadow, "Shadow", 0, 0, 51, 2, nullptr, nullptr, true));
    ASSERT_TRUE(renderStroked(without, "Shadow", 0, 0, 51, 2, nullptr, nullptr, false));
    // Equal lengths are required first, so that memcmp reads within both buffers.
    ASSERT_EQ(withShadow->getDataLen(), without->getDataLen());
    EXPECT_EQ(0, memcmp(withShadow->getData(), without->getData(), static_cast<size_t>(without->getDataLen())));
}

TEST(TextRender, RefusesWhatNoTextureCouldHold) {
    Image image;
    EXPECT_FALSE(image->initWithString("wide", 100000, 20));
    EXPECT_FALSE(image->initWithString("tall", 20, 100000));
    EXPECT_FALSE(renderStroked(image, "wide", 100000, 0, 51, 2));
    // No bounds are given here, so the refusal has to come from the measured width of 20000
    // letters rather than from an argument.
    std::string endless(20000, 'W');
    EXPECT_FALSE(image->initWithString(endless.c_str(), 0, 0, CCImage::kAlignLeft, "Arial", 40));
    // The same image went through all four refusals, and none may leave a buffer behind.
    EXPECT_EQ(image->getData(), nullptr);
}

TEST(TextRender, UnknownVerticalAlignmentGivesNoTexture) {
    cocos2d::ccFontDefinition definition;
    definition.m_fontName = "Arial";
    definition.m_fontSize = 20;
    // The cast puts in a value that the vertical alignment enum does not name; the font name and
    // size are ordinary, so the refusal comes from the alignment.
    definition.m_vertAlignment = static_cast<cocos2d::CCVerticalTextAlignment>(3);
    cocos2d::CCTexture2D* texture = new cocos2d::CCTexture2D();
    EXPECT_FALSE(texture->initWithString("text", &definition));
    // GL does not hand out 0 as a texture name, so 0 means none was created.
    EXPECT_EQ(texture->getName(), 0u);
    texture->release();
}
