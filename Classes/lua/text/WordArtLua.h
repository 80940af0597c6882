// Text art for the scripts: the renderer with script-shaped setters.
// Colours arrive as three numbers (each taken modulo 256, always opaque),
// gradients as flat tables of {position, r, g, b} groups, fonts by name
// through a process-wide cache of families, and the picture leaves as an
// engine texture. Main thread only.
#pragma once

#include <string>

#include "CCGeometry.h"
#include "CCTexture2D.h"
#include "WordArt.h"

extern "C" {
#include <lua.h>
}

class WordArtLua : public WordArt {
 public:
  WordArtLua() = default;
  ~WordArtLua() override = default;

  // layout1..7: layout width, layout height, start x, offset y, horizontal
  // scale, relative spacing, absolute spacing. A font name of the
  // "/*TTF*/<file>" form gives no family (no glyphs); an unknown family
  // name leaves everything as it was.
  void setText(const char* text, const char* font, double size, double layout1, double layout2, double layout3,
               double layout4, double layout5, double layout6, double layout7, double style);
  void setFilling(double r, double g, double b);
  // count stops from the table at stack index `table`: entries 4i+1 (position), 4i+2..4i+4 (r, g, b).
  void setVerticalGradientFilling(lua_State* L, int table, double count);
  void setStroke(double r, double g, double b, double width, double type);
  void setVerticalGradientStroke(lua_State* L, double width, int table, double count, double type);
  void setDropShadow(double r, double g, double b, double dx, double dy);
  void setGlow(double r, double g, double b, double size, double strength);
  cocos2d::CCRect getBoundingLua();
  // The picture as an autoreleased texture (nil without one); the renderer
  // keeps no picture afterwards.
  cocos2d::CCTexture2D* createTextureAndClear();

  // The cached family of a font name, made on first use; null when no
  // such font is installed (that answer is cached too).
  static const WordArtFontFamily* fontFamilyNamed(const std::string& name);
};

// Opaque ARGB from three script numbers, each taken modulo 256.
uint32_t scriptColour(double r, double g, double b);
