// The text-art renderer with a glyph source that draws rectangles, so that
// placement, picture size, strips and blur can be checked to the pixel;
// installed fonts get property checks only.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CCCommon.h"
#include "WordArt.h"
#include "WordArtGlow.h"
#include "WordArtGradient.h"

namespace {

const uint32_t kRed = 0xFFFF0000u;
const uint32_t kBlue = 0xFF0000FFu;
const uint32_t kGreen = 0xFF00FF00u;

// 'A' is 10 wide, 'B' 20, anything else 6; all 20 high. Each ink starts 3
// pixels right of x, which the renderer must remove.
class RectangleGlyphs : public WordArt::GlyphProvider {
 public:
  void addGlyph(char32_t c, int, float x, float y, WordArtPath& path) override {
    ++calls;
    const float width = c == U'A' ? 10 : (c == U'B' ? 20 : 6);
    path.addRectangle(x + 3, y, width, 20);
  }
  int calls = 0;
};

struct Layout {
  float width = 0, height = 60, startX = 5, offsetY = 0, scale = 1, relative = 0, absolute = 0;
};

class WordArtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    art.enableRendering(false);
    art.setGlyphProvider(&glyphs);
  }
  void setText(const std::u32string& text, const Layout& l = Layout()) {
    art.setText(text, nullptr, 20, 0, l.width, l.height, l.startX, l.offsetY, l.scale, l.relative, l.absolute);
  }
  const WordArtBitmap& picture() {
    const WordArtBitmap* bitmap = art.getBitmap();
    EXPECT_NE(bitmap, nullptr);
    static WordArtBitmap none;
    return bitmap ? *bitmap : none;
  }

  RectangleGlyphs glyphs;
  WordArt art;
};

TEST_F(WordArtTest, PlacesInkByAdvanceSpacingAndScale) {
  struct Case {
    const char* name;
    std::u32string text;
    float scale, relative, absolute;
    WordArtRect bounds;
  } cases[] = {
      {"touching", U"AB", 1, 0, 0, {5, 20, 30, 20}},
      {"relative half", U"AB", 1, 0.5f, 0, {5, 20, 35, 20}},
      {"absolute five", U"AB", 1, 0, 5, {5, 20, 35, 20}},
      // A blank has no ink: it advances by the absolute spacing only.
      {"blank between words", U"A B", 1, 0, 5, {5, 20, 40, 20}},
      {"blanks touch without spacing", U"A \u3000B", 1, 0, 0, {5, 20, 30, 20}},
      {"doubled", U"AB", 2, 0, 5, {10, 20, 70, 20}},
      {"collapsed", U"AB", 0, 0, 0, {0, 20, 0, 20}},
  };
  for (const Case& c : cases) {
    Layout layout;
    layout.scale = c.scale;
    layout.relative = c.relative;
    layout.absolute = c.absolute;
    setText(c.text, layout);
    art.enableRendering(true);
    const WordArtRect b = art.getBounding();
    EXPECT_FLOAT_EQ(b.x, c.bounds.x) << c.name;
    EXPECT_FLOAT_EQ(b.y, c.bounds.y) << c.name;
    EXPECT_FLOAT_EQ(b.width, c.bounds.width) << c.name;
    EXPECT_FLOAT_EQ(b.height, c.bounds.height) << c.name;
    art.enableRendering(false);
  }
}

TEST_F(WordArtTest, CentresTheBlockThenOffsetsIt) {
  Layout layout;
  layout.height = 100;
  layout.offsetY = 7;
  setText(U"A", layout);
  art.enableRendering(true);
  // The provider receives offset y as well; centring measures the ink.
  EXPECT_FLOAT_EQ(art.getBounding().y, 7 + (100 - 20) / 2.0f);
}

TEST_F(WordArtTest, PictureSizeFollowsTheLayoutWithinLimits) {
  struct Case {
    float layoutWidth, layoutHeight;
    int width, height;
  } cases[] = {
      {50.3f, 60, 51, 61},
      {50.6f, 59.5f, 52, 61},
      // Automatic width: the text (5..35) plus its left offset on both sides.
      {0, 60, 41, 61},
      {-3, 60, 41, 61},
      {100, -10, 101, 1},
      {1e9f, 1e9f, 4096, 4096},
  };
  for (const auto& c : cases) {
    Layout layout;
    layout.width = c.layoutWidth;
    layout.height = c.layoutHeight;
    art.enableRendering(false);
    setText(U"AB", layout);
    art.enableRendering(true);
    EXPECT_EQ(picture().width, c.width) << c.layoutWidth;
    EXPECT_EQ(picture().height, c.height) << c.layoutHeight;
  }
}

TEST_F(WordArtTest, AutomaticWidthLastsUntilTheNextText) {
  setText(U"AB");
  art.enableRendering(true);
  ASSERT_EQ(picture().width, 41);
  // Widening changes the ink, not the width already taken.
  art.setWiden(4);
  EXPECT_EQ(picture().width, 41);
  setText(U"B");
  EXPECT_EQ(picture().width, 2 * 5 + 20 + 1);
}

TEST_F(WordArtTest, FillsSolidOrBlackByDefault) {
  setText(U"A");  // ink x 5..15, y 20..40
  art.enableRendering(true);
  EXPECT_EQ(picture().pixel(10, 30), 0xFF000000u);
  EXPECT_EQ(picture().pixel(20, 30), 0u);
  art.setFilling(kRed);
  EXPECT_EQ(picture().pixel(10, 30), kRed);
  EXPECT_EQ(picture().pixel(10, 18), 0u);
}

TEST_F(WordArtTest, StrokeShowsOutsideTheGlyphByType) {
  // A type-2 pen of width 3 is 6 wide: 3 pixels show outside the ink; a
  // type-1 pen of width 4 shows 2. Ink right edge: x = 15.
  struct Case {
    int type;
    float width;
    int lastStrokeColumn;
  } cases[] = {{WordArt::StrokeTypeOuter, 3, 17}, {WordArt::StrokeTypeCenter, 4, 16}};
  for (const auto& c : cases) {
    art.enableRendering(false);
    setText(U"A");
    art.setFilling(kRed);
    art.setStroke(c.type, c.width, kBlue);
    art.enableRendering(true);
    EXPECT_EQ(picture().pixel(14, 30), kRed) << c.type;
    EXPECT_EQ(picture().pixel(c.lastStrokeColumn, 30), kBlue) << c.type;
    EXPECT_EQ(picture().pixel(c.lastStrokeColumn + 1, 30), 0u) << c.type;
  }
  // Types other than the three draw no stroke at all.
  art.setStroke(3, 3, kBlue);
  EXPECT_EQ(picture().pixel(14, 30), kRed);
  EXPECT_EQ(picture().pixel(15, 30), 0u);
}

TEST_F(WordArtTest, InnerStrokeIsRefusedAndKeepsTheLastPicture) {
  std::vector<std::string> log;
  static std::vector<std::string>* sink;
  sink = &log;
  cocos2d::CCSetLogSink([](const char* line) { sink->push_back(line); });
  setText(U"A");
  art.setFilling(kRed);
  art.enableRendering(true);
  art.setStroke(WordArt::StrokeTypeInner, 2, kBlue);
  cocos2d::CCSetLogSink(nullptr);
  ASSERT_NE(art.getBitmap(), nullptr);
  EXPECT_EQ(picture().pixel(10, 30), kRed);
  EXPECT_EQ(picture().pixel(16, 30), 0u);
  EXPECT_EQ(log, std::vector<std::string>{"StrokeTypeInner not implemented yet"});
}

TEST_F(WordArtTest, WidenGrowsTheInkButNotTheBounds) {
  setText(U"A");
  art.setWiden(2);
  art.enableRendering(true);
  EXPECT_FLOAT_EQ(art.getBounding().width, 10);
  EXPECT_EQ(picture().pixel(16, 30), 0xFF000000u);  // 1.5 px outside
  EXPECT_EQ(picture().pixel(17, 30) >> 24, 0u);     // 2.5 px outside
  EXPECT_EQ(picture().pixel(3, 30), 0xFF000000u);
}

TEST_F(WordArtTest, GradientFillRunsFromTheTopOfTheInk) {
  setText(U"A");  // ink rows 20..39; strip of 21 rows from y = 20
  art.setVerticalGradientFilling({0, 0.5f, 0.5f, 1}, {kRed, kRed, kBlue, kBlue});
  art.enableRendering(true);
  EXPECT_EQ(picture().pixel(10, 20), kRed);
  EXPECT_EQ(picture().pixel(10, 29), kRed);
  EXPECT_EQ(picture().pixel(10, 31), kBlue);
  EXPECT_EQ(picture().pixel(10, 39), kBlue);
  // A single stop draws nothing into the strip: the text is invisible.
  art.setVerticalGradientFilling({0}, {kRed});
  EXPECT_EQ(picture().pixel(10, 30), 0u);
}

TEST_F(WordArtTest, GradientPenIsKeptForLaterTexts) {
  setText(U"A");
  art.setFilling(kRed);
  // Ink rows 20..39: the strip covers them and half the 6-pixel pen, 27
  // rows from y = 17, its upper half green; it repeats downwards.
  art.setVerticalGradientStroke(WordArt::StrokeTypeOuter, 3, {0, 0.5f}, {kGreen, kGreen});
  art.enableRendering(true);
  EXPECT_EQ(picture().pixel(16, 25), kGreen);
  EXPECT_EQ(picture().pixel(16, 35), 0u);
  Layout lower;
  lower.height = 120;  // ink rows 50..69
  setText(U"A", lower);
  EXPECT_EQ(picture().pixel(16, 52), kGreen);  // strip row 8
  EXPECT_EQ(picture().pixel(16, 59), 0u);      // strip row 15
  // Set again: built for the text's new place, from y = 47.
  art.setVerticalGradientStroke(WordArt::StrokeTypeOuter, 3, {0, 0.5f}, {kGreen, kGreen});
  EXPECT_EQ(picture().pixel(16, 59), kGreen);
  EXPECT_EQ(picture().pixel(16, 66), 0u);
}

TEST_F(WordArtTest, ShadowLiesUnderTheFillAtItsOffset) {
  setText(U"A");
  art.setFilling(kRed);
  art.setDropShadow(kBlue, 4, 2);
  art.enableRendering(true);
  EXPECT_EQ(picture().pixel(14, 39), kRed);
  EXPECT_EQ(picture().pixel(17, 41), kBlue);
  EXPECT_EQ(picture().pixel(17, 22), kBlue);
  EXPECT_EQ(picture().pixel(17, 21), 0u);
  EXPECT_EQ(picture().pixel(19, 30), 0u);
}

TEST_F(WordArtTest, GlowFadesTowardsTransparentWhite) {
  setText(U"A");
  art.setFilling(kRed);
  art.setGlow(kRed, 3, 1);
  art.enableRendering(true);
  // Column 16 lies one pixel right of the ink (columns 5..14): two kernel
  // taps (3 + 20 of 256) reach it. Alpha 255 x 23 / 256 = 22; green and
  // blue come from the uncovered taps, which are white: 255 x 233 / 256 =
  // 232, premultiplied to 20; red stays 255, premultiplied to 22.
  EXPECT_EQ(picture().pixel(16, 30), 0x16161414u);
  EXPECT_EQ(picture().pixel(10, 30), kRed);
  EXPECT_EQ(picture().pixel(22, 30), 0u);
}

TEST_F(WordArtTest, RendersOnlyWhenEnabledAndOnlyOnTheSwitch) {
  setText(U"AB");
  art.setFilling(kRed);
  EXPECT_EQ(glyphs.calls, 0);
  EXPECT_EQ(art.getBitmap(), nullptr);
  art.enableRendering(true);
  EXPECT_EQ(glyphs.calls, 2);
  art.enableRendering(true);
  EXPECT_EQ(glyphs.calls, 2);
  art.setWiden(1);
  EXPECT_EQ(glyphs.calls, 4);
}

TEST_F(WordArtTest, PictureIsHandedOverOnce) {
  setText(U"A");
  art.enableRendering(true);
  std::unique_ptr<WordArtBitmap> first = art.takeBitmap();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->pixel(10, 30), 0xFF000000u);
  EXPECT_EQ(art.takeBitmap(), nullptr);
  art.setFilling(kRed);
  EXPECT_NE(art.takeBitmap(), nullptr);
}

TEST_F(WordArtTest, WithoutAGlyphSourceThePictureStaysEmpty) {
  art.setGlyphProvider(nullptr);
  Layout layout;
  layout.width = 30;
  setText(U"AB", layout);
  art.enableRendering(true);
  EXPECT_EQ(picture().width, 31);
  EXPECT_EQ(picture().height, 61);
  for (uint32_t px : picture().pixels) ASSERT_EQ(px, 0u);
}

TEST(GradientStripTest, FillsWholeRowsOfEachSpan) {
  // Rows whose centres lie in [0, 2) blend red to blue; [2, 4) is green.
  WordArtBitmap strip = gradientStrip(4, {0, 0.5f, 0.5f, 1}, {kRed, kBlue, kGreen, kGreen});
  ASSERT_EQ(strip.width, 1);
  ASSERT_EQ(strip.height, 4);
  EXPECT_EQ(strip.pixel(0, 0) >> 24, 255u);
  EXPECT_GT((strip.pixel(0, 0) >> 16) & 0xFF, (strip.pixel(0, 1) >> 16) & 0xFF);
  EXPECT_LT(strip.pixel(0, 0) & 0xFF, strip.pixel(0, 1) & 0xFF);
  EXPECT_EQ(strip.pixel(0, 2), kGreen);
  EXPECT_EQ(strip.pixel(0, 3), kGreen);
  // A span running backwards, and the rows beyond the last stop, stay empty.
  WordArtBitmap partial = gradientStrip(4, {0.5f, 0.25f}, {kRed, kRed});
  EXPECT_EQ(partial.pixel(0, 0), 0u);
  EXPECT_EQ(partial.pixel(0, 1), 0u);
  EXPECT_EQ(partial.pixel(0, 2), 0u);
  EXPECT_EQ(partial.pixel(0, 3), 0u);
  WordArtBitmap middle = gradientStrip(4, {0.25f, 0.75f}, {kRed, kRed});
  EXPECT_EQ(middle.pixel(0, 0), 0u);
  EXPECT_EQ(middle.pixel(0, 1), kRed);
  EXPECT_EQ(middle.pixel(0, 2), kRed);
  EXPECT_EQ(middle.pixel(0, 3), 0u);
}

TEST(GlowBlurTest, KernelOfRadiusThree) {
  EXPECT_EQ(glowKernel(3), (std::vector<int>{3, 20, 61, 88, 61, 20, 3}));
  EXPECT_EQ(glowKernel(0), (std::vector<int>{613}));
}

TEST(GlowBlurTest, RadiusIsRoundedAndClamped) {
  const std::map<float, int> cases = {{3.0f, 3}, {2.4f, 2}, {2.5f, 3}, {-0.4f, 0}, {-7, 0}, {1e9f, 255}};
  for (const auto& c : cases) EXPECT_EQ(glowRadius(c.first), c.second) << c.first;
  // The widest kernel still has weight, so the blur never divides by 0.
  int total = 0;
  for (int w : glowKernel(kLargestGlowRadius)) total += w;
  EXPECT_GT(total, 0);
}

TEST(GlowBlurTest, SpreadsOnePixelByTheKernelAndStrength) {
  // One opaque byte in the middle of a 7 x 1 row: the horizontal pass gives
  // 255 x weight / 256 (integer division); the vertical pass over a single
  // row (edges repeat) multiplies by strength with rounding, capped at 255.
  struct Case {
    float strength;
    std::vector<int> alphas;
  } cases[] = {
      {1, {2, 19, 60, 87, 60, 19, 2}},
      {2, {4, 38, 120, 174, 120, 38, 4}},
      {3, {6, 57, 180, 255, 180, 57, 6}},
      {-1, {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    StraightPicture picture;
    picture.width = 7;
    picture.height = 1;
    picture.bytes.assign(7 * 4, 0);
    picture.bytes[3 * 4 + 3] = 255;
    blurGlow(picture, 3, c.strength);
    std::vector<int> alphas;
    for (int x = 0; x < 7; ++x) alphas.push_back(picture.bytes[x * 4 + 3]);
    EXPECT_EQ(alphas, c.alphas) << c.strength;
  }
}

TEST(WordArtFontTest, InstalledFontGivesInkWhereTheLayoutSays) {
  WordArtFontFamily family{"Microsoft YaHei"};
  WordArt art;
  art.enableRendering(false);
  art.setText(U"\u6587\u5b57A", &family, 32, 0, 0, 60, 8, 0, 1, 0, 0);
  art.setFilling(0xFF112233u);
  art.enableRendering(true);
  const WordArtRect b = art.getBounding();
  EXPECT_NEAR(b.x, 8, 0.01);
  EXPECT_GT(b.width, 2 * 32 * 0.7);
  EXPECT_LT(b.width, 3 * 32 * 1.2);
  EXPECT_GT(b.height, 32 * 0.5);
  EXPECT_LT(b.height, 32 * 1.3);
  EXPECT_NEAR(b.y + b.height / 2, 30, 0.01);
  const WordArtBitmap* picture = art.getBitmap();
  ASSERT_NE(picture, nullptr);
  int inked = 0;
  for (uint32_t px : picture->pixels) inked += px == 0xFF112233u;
  EXPECT_GT(inked, 100);

  // Bold ink is wider; spacing then adds to every character.
  WordArtRect regular = b;
  art.setText(U"\u6587\u5b57A", &family, 32, 1, 0, 60, 8, 0, 1, 0, 0);
  EXPECT_GT(art.getBounding().width, regular.width);
  art.setText(U"\u6587\u5b57A", &family, 32, 0, 0, 60, 8, 0, 1, 0, 10);
  EXPECT_NEAR(art.getBounding().width, regular.width + 20, 0.01);
}

}  // namespace
