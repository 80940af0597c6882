// Bitmap-font and character-map labels on the real OpenGL context (under
// Xvfb): letter layout from a hand-written ".fnt" fixture, wrapping and
// alignment, cascading colour, redraw requests, the cache purge, cells of a
// generated character map, and the pixels both labels draw.
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "TempResourceRoot.h"
#include "CCBMFontConfiguration.h"
#include "CCEGLView.h"
#include "CCFrameGate.h"
#include "CCLabelAtlas.h"
#include "CCLabelBMFont.h"
#include "CCLuaEngine.h"
#include "CCSprite.h"
#include "CCTextureCache.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"
#include "PixelView.h"

using namespace cocos2d;

namespace {

// Builds a tiny bitmap font and character maps as files in a temporary resource root, makes labels
// from them, and compares letter positions, sizes and drawn pixels with numbers worked out from
// the fixture. SetUp writes the font and its page before each test, and TearDown empties the font
// and texture caches. The tests then read a label's children by tag, which is the character's
// index in the text, or draw the label with visit() and read pixels back. Letter positions count
// from the label's lower left corner, y upwards.
const int kWidth = 160;
const int kHeight = 120;

struct Colour {
    unsigned char r, g, b;
};

// A picture of cellsWide x cellsHigh cells of the given size, each cell one
// opaque colour from the list (row by row, top row first).
void writeCellsPng(const std::string& path, int cellsWide, int cellsHigh, int cellWidth, int cellHeight,
                   const std::vector<Colour>& colours) {
    int width = cellsWide * cellWidth, height = cellsHigh * cellHeight;
    std::vector<unsigned char> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Row first, then column: with 4 cells of 16 x 16 in a row, pixel (20, 17) falls in 1
            // * 4 + 1 = cell 5. Cells past the end of the list come out black.
            size_t cell = static_cast<size_t>((y / cellHeight) * cellsWide + x / cellWidth);
            Colour c = cell < colours.size() ? colours[cell] : Colour{0, 0, 0};
            unsigned char px[4] = {c.r, c.g, c.b, 255};
            pixels.insert(pixels.end(), px, px + 4);
        }
    }
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr));
}

// Page of 64x32: "A" red at (0,0) 10x12, "B" green at (16,0) 8x12, the CJK
// character blue at (32,0) 16x16.
const char* kFont =
    "info face=\"Test\" size=16 padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1\n"
    "page id=0 file=\"page.png\"\n"
    "char id=65 x=0 y=0 width=10 height=12 xoffset=1 yoffset=2 xadvance=12 page=0\n"
    "char id=66 x=16 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=6 page=0\n"
    "char id=20013 x=32 y=0 width=16 height=16 xoffset=0 yoffset=0 xadvance=17 page=0\n"
    "kerning first=65 second=66 amount=-2\n";

class BitmapLabelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        view_ = CCEGLView::sharedOpenGLView();
        ASSERT_NE(view_, nullptr);
        view_->setFrameSize(kWidth, kHeight);
    }

    void SetUp() override {
        ASSERT_NE(view_, nullptr);
        beginPixelView(kWidth, kHeight);
        root_.write("fonts/test.fnt", kFont);
        // Cells of 16 x 16 put red, green and blue at x 0, 16 and 32, where the font description
        // places its three letters; the lower row is black.
        writeCellsPng(root_.path() + "/fonts/page.png", 4, 2, 16, 16,
                      {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}});
    }

    void TearDown() override {
        // Tests reuse the same file names, so a font kept from one could answer for the next, such
        // as the 30 high font that the purge test leaves cached.
        CCLabelBMFont::purgeCachedData();
        CCTextureCache::sharedTextureCache()->removeAllTextures();
    }

    static Colour pixelAt(int x, int y) {
        unsigned char px[4] = {0, 0, 0, 0};
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return Colour{px[0], px[1], px[2]};
    }

    static void expectColour(int x, int y, Colour expected, const char* what) {
        Colour got = pixelAt(x, y);
        // The fixtures use just 0 and 255 in a channel, so a tolerance of 8 still tells their
        // colours apart.
        EXPECT_NEAR(got.r, expected.r, 8) << what << " at " << x << "," << y;
        EXPECT_NEAR(got.g, expected.g, 8) << what << " at " << x << "," << y;
        EXPECT_NEAR(got.b, expected.b, 8) << what << " at " << x << "," << y;
    }

    static CCPoint letterAt(CCLabelBMFont* label, int tag) {
        CCNode* letter = label->getChildByTag(tag);
        EXPECT_NE(letter, nullptr) << tag;
        return letter ? letter->getPosition() : CCPoint(-1, -1);
    }

    TempResourceRoot root_;
    static CCEGLView* view_;
};

CCEGLView* BitmapLabelTest::view_ = nullptr;

}  // namespace

TEST_F(BitmapLabelTest, LettersFollowTheFontMetricsAndKerning) {
    CCLabelBMFont* label = CCLabelBMFont::create("AB\n中", "fonts/test.fnt");
    ASSERT_NE(label, nullptr);
    // Line 1 sits one line height up; each letter is centred on its rectangle.
    struct Case { int tag; float x, y; } cases[] = {
        {0, 0 + 1 + 5, 20 + (20 - 2) - 6},       // A
        {1, 12 + 0 + 4 - 2, 20 + (20 - 2) - 6},  // B, pulled 2 closer by the kerning
        {3, 0 + 0 + 8, 0 + 20 - 8},              // the CJK character on line 2
    };
    // The top of the first of two lines is at 40; less A's yoffset of 2 and half its height of 12,
    // its centre is at y 32. B starts at A's advance of 12, less 2 for the kerning, and half its
    // width of 8 puts its centre at x 14.
    for (const Case& c : cases) {
        CCPoint at = letterAt(label, c.tag);
        EXPECT_FLOAT_EQ(at.x, c.x) << c.tag;
        EXPECT_FLOAT_EQ(at.y, c.y) << c.tag;
    }
    EXPECT_EQ(label->getChildByTag(2), nullptr) << "a line break has no letter";
    EXPECT_FLOAT_EQ(label->getContentSize().width, 19);  // 12 + 9 - 2
    EXPECT_FLOAT_EQ(label->getContentSize().height, 40);
    EXPECT_STREQ(label->getString(), "AB\n中");

    label->setString("B?");  // an unknown character is left out
    EXPECT_TRUE(label->getChildByTag(0)->isVisible());
    // '?' has no entry in the font. The sprite of the old second letter stays a child and is
    // hidden, and the width is B's advance of 9 alone.
    EXPECT_FALSE(label->getChildByTag(1)->isVisible());
    EXPECT_FLOAT_EQ(label->getContentSize().width, 9);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 20);
}

TEST_F(BitmapLabelTest, WidthWrapsAtSpacesAndAlignmentMovesLines) {
    // The first AB is 19 wide and the space takes it to 25, so the second A would reach 37 and its
    // word wraps. Tag 3 is that A, as the space counts as tag 2.
    CCLabelBMFont* label = CCLabelBMFont::create("AB AB", "fonts/test.fnt", 25);
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 40) << "two lines";
    EXPECT_FLOAT_EQ(letterAt(label, 3).x, 6) << "the second word starts its own line";

    label->setWidth(kCCLabelAutomaticWidth);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 20);

    label->setString("AB\nB");
    // The tags here are A 0, B 1, line break 2 and B 3. Centred, the second B moves by (19 - 8) /
    // 2 = 5.5 to x 9.5; aligned right it moves by 11 to 15.
    label->setAlignment(kCCTextAlignmentCenter);
    // Line 2 ("B", right edge at 8) is centred in the label's 19; line 1
    // ends at 18 (B's advance reaches past its picture).
    EXPECT_FLOAT_EQ(letterAt(label, 3).x, 4 + (19 - 8) / 2.0f);
    EXPECT_FLOAT_EQ(letterAt(label, 0).x, 6 + (19 - 18) / 2.0f);
    label->setAlignment(kCCTextAlignmentRight);
    EXPECT_FLOAT_EQ(letterAt(label, 3).x, 4 + (19 - 8));
    EXPECT_FLOAT_EQ(letterAt(label, 0).x, 6 + (19 - 18));
}

TEST_F(BitmapLabelTest, ColourCascadesAndEverySetStringAsksForARedraw) {
    CCLabelBMFont* label = CCLabelBMFont::create("AB", "fonts/test.fnt");
    ASSERT_NE(label, nullptr);
    label->setColor(ccc3(255, 128, 0));
    CCSprite* letter = dynamic_cast<CCSprite*>(label->getChildByTag(1));
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->getDisplayedColor().g, 128);
    label->setString("BA");  // letters made earlier keep the label's colour
    EXPECT_EQ(dynamic_cast<CCSprite*>(label->getChildByTag(0))->getDisplayedColor().g, 128);

    // The flag is a global that earlier calls may have set, so it is cleared right before the call
    // under test.
    s_bRedrawThisFrame = false;
    label->setString("BA", false);
    EXPECT_TRUE(s_bRedrawThisFrame) << "also for the same text";

    CCLabelAtlas* atlas = CCLabelAtlas::create("00", "fonts/page.png", 16, 16, '0');
    ASSERT_NE(atlas, nullptr);
    s_bRedrawThisFrame = false;
    atlas->setString("00");
    EXPECT_TRUE(s_bRedrawThisFrame);
}

TEST_F(BitmapLabelTest, BitmapFontLabelDrawsItsLetters) {
    CCLabelBMFont* label = CCLabelBMFont::create("AB", "fonts/test.fnt");
    ASSERT_NE(label, nullptr);
    // With a zero anchor the position is the label's lower left corner, so a letter's own position
    // is simply added to (20, 20). A's centre (6, 12) lands on pixel (26, 32).
    label->setAnchorPoint(CCPointZero);
    label->setPosition(CCPoint(20, 20));
    label->visit();
    expectColour(20 + 6, 20 + 12, {255, 0, 0}, "A");
    expectColour(20 + 14, 20 + 12, {0, 255, 0}, "B");
    expectColour(20 + 40, 20 + 12, {0, 0, 0}, "past the text");
}

TEST_F(BitmapLabelTest, PurgeRereadsTheFontDescription) {
    CCLabelBMFont* before = CCLabelBMFont::create("A", "fonts/test.fnt");
    ASSERT_NE(before, nullptr);
    std::string taller = kFont;
    // 13 is the length of "lineHeight=20". The file now differs from the description in memory, so
    // the label's height tells which of the two was used.
    taller.replace(taller.find("lineHeight=20"), 13, "lineHeight=30");
    root_.write("fonts/test.fnt", taller);
    EXPECT_FLOAT_EQ(CCLabelBMFont::create("A", "fonts/test.fnt")->getContentSize().height, 20) << "cached";
    CCLabelBMFont::purgeCachedData();
    EXPECT_FLOAT_EQ(CCLabelBMFont::create("A", "fonts/test.fnt")->getContentSize().height, 30);
    EXPECT_EQ(CCLabelBMFont::create("A", "fonts/missing.fnt"), nullptr);
}

TEST_F(BitmapLabelTest, CharacterMapCellsAndPixels) {
    // 4x2 cells of 8x8 for '0'..'7'.
    writeCellsPng(root_.path() + "/digits.png", 4, 2, 8, 8,
                  {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {255, 255, 0}, {0, 255, 255}});
    // '/' comes right before '0' and gives cell -1; '9' would be cell 9 in a map of 8. Both get no
    // quad yet keep their place, so the width is 5 * 8 = 40.
    CCLabelAtlas* label = CCLabelAtlas::create("015/9", "digits.png", 8, 8, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 40);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 8);
    ASSERT_EQ(label->getQuads().size(), 3u) << "'/' and '9' lie outside the map";
    // In rows of 4, cell 5 starts at pixel (8, 8) of the 32 x 16 picture. v grows downwards, as
    // the picture's top row comes first.
    const ccV3F_C4B_T2F_Quad& five = label->getQuads()[2];  // cell 5: second row, second column
    EXPECT_FLOAT_EQ(five.tl.texCoords.u, 8 / 32.0f);
    EXPECT_FLOAT_EQ(five.tl.texCoords.v, 8 / 16.0f);
    EXPECT_FLOAT_EQ(five.br.texCoords.u, 16 / 32.0f);
    EXPECT_FLOAT_EQ(five.br.texCoords.v, 16 / 16.0f);
    EXPECT_FLOAT_EQ(five.bl.vertices.x, 16);

    label->setPosition(CCPoint(10, 10));
    label->visit();
    expectColour(14, 14, {255, 0, 0}, "0");
    expectColour(22, 14, {0, 255, 0}, "1");
    expectColour(30, 14, {0, 255, 255}, "5");
    expectColour(38, 14, {0, 0, 0}, "/ is blank");

    root_.write("digits.plist",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                "<key>version</key><integer>1</integer><key>textureFilename</key><string>digits.png</string>"
                "<key>itemWidth</key><integer>8</integer><key>itemHeight</key><integer>8</integer>"
                "<key>firstChar</key><integer>48</integer></dict></plist>");
    CCLabelAtlas* described = CCLabelAtlas::create("55", "digits.plist");
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->getQuads().size(), 2u);
    // A cell width of 0 gives no number of columns, and the label is refused with null.
    EXPECT_EQ(CCLabelAtlas::create("5", "digits.png", 0, 8, '0'), nullptr);
}

TEST_F(BitmapLabelTest, ScriptsMakeBothLabels) {
    CCLuaEngine* engine = CCLuaEngine::defaultEngine();
    CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
    lua_State* L = engine->getLuaStack()->getLuaState();
    // The font cache is purged while both labels are in use, and font still gives its text and
    // width afterwards. The space parts A from B, so no kerning applies and the width is the sum
    // of the advances, 27.
    const char* chunk =
        "local font = CCLabelBMFont:create('AB', 'fonts/test.fnt', kCCLabelAutomaticWidth, kCCTextAlignmentLeft)\n"
        "font:setString('A B')\n"
        "local atlas = CCLabelAtlas:create('012', 'fonts/page.png', 16, 16, 48)\n"
        "atlas:setString('10')\n"
        "CCLabelBMFont:purgeCachedData()\n"
        "return font:getString(), font:getContentSize().width, atlas:getString(), atlas:getContentSize().width";
    // The four returned values end up at -4 to -1 in the order of the return; on failure the top
    // holds the error message.
    ASSERT_EQ(luaL_dostring(L, chunk), 0) << lua_tostring(L, -1);
    EXPECT_STREQ(lua_tostring(L, -4), "A B");
    EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(L, -3)), 12 + 6 + 9);
    EXPECT_STREQ(lua_tostring(L, -2), "10");
    EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(L, -1)), 32);
    lua_settop(L, 0);
    CCScriptEngineManager::sharedManager()->removeScriptEngine();
}
