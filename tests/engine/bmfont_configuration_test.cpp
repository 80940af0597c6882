// Bitmap-font descriptions (".fnt" text form) read from hand-written
// fixtures: metrics, kerning, the page path beside the file, hostile
// numbers, refused files, and the per-file cache with its purge.
#include <gtest/gtest.h>

#include <string>

#include "CCBMFontConfiguration.h"
#include "TempResourceRoot.h"

using namespace cocos2d;

namespace {

// A single font text, mixing good lines with deliberately bad ones, is written into a temporary
// resource root and loaded by name, after which the tests read the parsed object. Loaded fonts
// stay in a cache that outlives the temporary root, so tests that load one successfully purge it
// before they end. Of the character lines, the one for page 1 and the one without an id must leave
// no entry.
const char* kFont =
    "info face=\"Test Face\" size=16 bold=0 italic=0 charset=\"\" unicode=1 padding=1,2,3,4 spacing=1,1\r\n"
    "common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1 packed=0\r\n"
    "page id=0 file=\"pages/test page.png\"\r\n"
    "chars count=4\r\n"
    "char id=65   x=0    y=0    width=10   height=12   xoffset=1   yoffset=2    xadvance=12   page=0  chnl=15\r\n"
    "char id=66   x=16   y=0    width=8    height=12   xoffset=0   yoffset=2    xadvance=9    page=0  chnl=15\r\n"
    "char id=20013 x=32 y=0 width=16 height=16 xoffset=0 yoffset=-1 xadvance=17 page=0 chnl=15\r\n"
    "char id=67 x=99999999999 y=-99999999999 width=-5 height=7 xoffset=0 yoffset=0 xadvance=3 page=0\r\n"
    "char id=68 x=1 y=1 width=1 height=1 page=1\r\n"
    "char x=1 y=1 width=1 height=1\r\n"
    "this line means nothing = at all\r\n"
    "kernings count=1\r\n"
    "kerning first=65  second=66  amount=-2\r\n";

}  // namespace

TEST(BMFontConfiguration, ReadsMetricsKerningAndThePagePath) {
    TempResourceRoot root;
    root.write("fonts/test.fnt", kFont);
    CCBMFontConfiguration* font = FNTConfigLoadFile("fonts/test.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getCommonHeight(), 20u);
    EXPECT_EQ(font->getPadding().top, 1);
    EXPECT_EQ(font->getPadding().right, 2);
    EXPECT_EQ(font->getPadding().bottom, 3);
    EXPECT_EQ(font->getPadding().left, 4);
    // The page name is taken relative to the folder of the font file, not to the resource root,
    // and the space inside the quotes must survive.
    EXPECT_EQ(font->getAtlasName(), root.path() + "/fonts/pages/test page.png");

    // For id 67, x and y are held at 16384 and -16384 and the negative width becomes 0, while its
    // valid height of 7 stays. These whole numbers are exact in float, so plain equality works.
    struct Case { unsigned id; float x, y, w, h; int xOffset, yOffset, xAdvance; } cases[] = {
        {65, 0, 0, 10, 12, 1, 2, 12},
        {66, 16, 0, 8, 12, 0, 2, 9},
        {20013, 32, 0, 16, 16, 0, -1, 17},
        {67, 16384, -16384, 0, 7, 0, 0, 3},  // out-of-range numbers are bounded
    };
    for (const Case& c : cases) {
        const ccBMFontDef* def = font->definitionFor(c.id);
        ASSERT_NE(def, nullptr) << c.id;
        EXPECT_EQ(def->rect.origin.x, c.x) << c.id;
        EXPECT_EQ(def->rect.origin.y, c.y) << c.id;
        EXPECT_EQ(def->rect.size.width, c.w) << c.id;
        EXPECT_EQ(def->rect.size.height, c.h) << c.id;
        EXPECT_EQ(def->xOffset, c.xOffset) << c.id;
        EXPECT_EQ(def->yOffset, c.yOffset) << c.id;
        EXPECT_EQ(def->xAdvance, c.xAdvance) << c.id;
    }
    EXPECT_EQ(font->definitionFor(68), nullptr) << "characters of other pages are not drawn";
    // Ids 65, 66, 20013 and 67 remain out of six character lines.
    EXPECT_EQ(font->characterCount(), 4u);
    EXPECT_EQ(font->kerningAmount(65, 66), -2);
    // Kerning belongs to an ordered pair, so the reverse of a listed pair gets 0.
    EXPECT_EQ(font->kerningAmount(66, 65), 0);
    FNTConfigRemoveCache();
}

TEST(BMFontConfiguration, RefusesFilesThatDescribeNoFont) {
    TempResourceRoot root;
    // The first entry needs its explicit length because it holds zero bytes, at which a plain C
    // string would end. The next two each lack one required part, the page or the characters.
    struct Case { const char* name; std::string bytes; } cases[] = {
        {"binary.fnt", std::string("BMF\x03\x01\x00\x00\x00", 8)},
        {"nopage.fnt", "common lineHeight=20\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1\n"},
        {"nochars.fnt", "common lineHeight=20\npage id=0 file=\"a.png\"\n"},
        {"empty.fnt", ""},
    };
    for (const Case& c : cases) {
        root.write(c.name, c.bytes);
        EXPECT_EQ(FNTConfigLoadFile(c.name), nullptr) << c.name;
    }
    EXPECT_EQ(FNTConfigLoadFile("missing.fnt"), nullptr);
    EXPECT_EQ(FNTConfigLoadFile(nullptr), nullptr);
    EXPECT_EQ(FNTConfigLoadFile(""), nullptr);
}

TEST(BMFontConfiguration, CachedPerFileUntilPurged) {
    TempResourceRoot root;
    root.write("cached.fnt", kFont);
    CCBMFontConfiguration* first = FNTConfigLoadFile("cached.fnt");
    ASSERT_NE(first, nullptr);
    // Changes the file on disk under the same name, so a second read would show 31 instead of 20.
    root.write("cached.fnt", std::string(kFont).replace(std::string(kFont).find("lineHeight=20"), 13, "lineHeight=31"));
    EXPECT_EQ(FNTConfigLoadFile("cached.fnt"), first);
    EXPECT_EQ(first->getCommonHeight(), 20u) << "read once";
    // The pointer in first is not used after this purge; the font is loaded again into a new
    // variable.
    FNTConfigRemoveCache();
    CCBMFontConfiguration* reread = FNTConfigLoadFile("cached.fnt");
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->getCommonHeight(), 31u);
    FNTConfigRemoveCache();
}
