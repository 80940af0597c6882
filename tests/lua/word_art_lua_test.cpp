// The text-art script class's own rules: colours from script numbers and
// the process-wide cache of font families.
#include <gtest/gtest.h>

#include <cmath>

#include "WordArtLua.h"

// Pins the wrap of script numbers to colour bytes and the answers of repeated font lookups.
TEST(WordArtLuaTest, ColoursAreOpaqueBytesModulo256) {
  struct Case {
    double r, g, b;
    uint32_t argb;
  } cases[] = {
      {255, 128, 0, 0xFFFF8000u},
      {300, 256, 511, 0xFF2C00FFu},
      {-1, 1.9, 0, 0xFFFF0100u},
      {NAN, 1e300, -1e300, 0xFF00FF00u},
  };
  // 300 keeps 300 - 256 = 44 (0x2C), 1.9 drops its fraction and -1 wraps to 0xFF.
  for (const Case& c : cases) EXPECT_EQ(scriptColour(c.r, c.g, c.b), c.argb) << c.r << "," << c.g << "," << c.b;
}

TEST(WordArtLuaTest, FontFamiliesAreLookedUpOncePerName) {
  const WordArtFontFamily* first = WordArtLua::fontFamilyNamed("Microsoft YaHei");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(WordArtLua::fontFamilyNamed("Microsoft YaHei"), first);
  EXPECT_EQ(first->name, "Microsoft YaHei");
  EXPECT_EQ(WordArtLua::fontFamilyNamed("No Such Family 7"), nullptr);
  // Asked again because an unknown name must stay null on a repeat.
  EXPECT_EQ(WordArtLua::fontFamilyNamed("No Such Family 7"), nullptr);
}
