/*
 * Converts script numbers, strings and Lua tables into the typed arguments of the WordArt base
 * class, which does the drawing. The setters convert and forward, keeping no state of their own:
 * colours go through scriptColour, gradients through readGradient, and font names through a family
 * cache that all instances share without a lock. At the end createTextureAndClear takes the
 * finished bitmap from the base class and repacks its pixels into a texture for the engine.
 */
#include "WordArtLua.h"

#include <glib.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "CCTexture2D.h"
#include "PlatformWindowFunctions.h"
#include "LuaArgChecks.h"

using namespace cocos2d;

namespace {

const char kFontFilePrefix[] = "/*TTF*/";
// Leaves out the terminator that sizeof counts, giving 7.
const size_t kFontFilePrefixLength = sizeof(kFontFilePrefix) - 1;

std::u32string decodeUtf8(const char* text) {
  std::u32string result;
  if (text == nullptr) return result;
  // Broken sequences become U+FFFD instead of ending the text.
  gchar* valid = g_utf8_make_valid(text, -1);
  glong count = 0;
  // The fast conversion does not check its input, so it relies on the repair above. `count` leaves
  // out the closing zero, and both GLib buffers are ours to free.
  gunichar* codes = g_utf8_to_ucs4_fast(valid, -1, &count);
  result.assign(codes, codes + count);
  g_free(codes);
  g_free(valid);
  return result;
}

// Reads without metamethods and leaves the stack as it found it. Numeric strings count as numbers;
// anything else reads as 0.
double rawNumber(lua_State* L, int table, int index) {
  lua_rawgeti(L, table, index);
  const double value = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0;
  lua_pop(L, 1);
  return value;
}

// Parallel lists: stops[i] is the position of colours[i], so both must grow together.
struct Gradient {
  std::vector<float> stops;
  std::vector<uint32_t> colours;
};

// Entries past the table read as 0, and a value that is not a table has
// none. Stops past the table's entries are black at position 0, which
// fills no row of a strip, so reading one of them is as good as reading
// all (a count of millions would otherwise cost time and memory).
Gradient readGradient(lua_State* L, int table, double countNumber) {
  Gradient gradient;
  const bool isTable = lua_istable(L, table);
  // The extra 1 covers a last group that is incomplete. With 10 entries, present is 3 and at most
  // 4 stops are read, the fourth being a black one past the end. A value that is not a table gives
  // at most one black stop.
  const int present = isTable ? static_cast<int>(lua_objlen(L, table) / 4) + 1 : 0;
  const int count = std::min(truncateToInt32(countNumber), present + 1);
  // A zero or negative count skips the loop and gives an empty gradient.
  for (int i = 0; i < count; ++i) {
    // Lua entries start at 1, so group i = 1 is read from entries 5 to 8.
    const auto at = [&](int k) { return isTable ? rawNumber(L, table, 4 * i + k) : 0.0; };
    gradient.stops.push_back(static_cast<float>(at(1)));
    gradient.colours.push_back(scriptColour(at(2), at(3), at(4)));
  }
  return gradient;
}

struct CachedFamily {
  WordArtFontFamily family;
  bool installed = false;
};

}  // namespace

uint32_t scriptColour(double r, double g, double b) {
  // Keeps the low byte instead of clamping: 256 gives 0, 300 gives 44 and -1 gives 255.
  const auto byte = [](double v) { return static_cast<uint32_t>(truncateToInt32(v)) & 0xFFu; };
  return 0xFF000000u | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

const WordArtFontFamily* WordArtLua::fontFamilyNamed(const std::string& name) {
  // Entries are never removed and each family sits in its own allocation, so a returned pointer
  // stays valid while the map grows. hasFontLua is asked once per name, so a font installed later
  // is not noticed after a miss.
  static std::map<std::string, std::unique_ptr<CachedFamily>> cache;
  auto found = cache.find(name);
  if (found == cache.end()) {
    auto entry = std::make_unique<CachedFamily>();
    entry->family.name = name;
    entry->installed = hasFontLua(name.c_str());
    found = cache.emplace(name, std::move(entry)).first;
  }
  return found->second->installed ? &found->second->family : nullptr;
}

void WordArtLua::setText(const char* text, const char* font, double size, double layout1, double layout2,
                         double layout3, double layout4, double layout5, double layout6, double layout7,
                         double style) {
  const std::string fontName = font != nullptr ? font : "";
  const WordArtFontFamily* family = nullptr;
  // The prefix alone, with no file after it, is looked up as an ordinary family name.
  const bool namesFontFile =
      fontName.size() > kFontFilePrefixLength && fontName.compare(0, kFontFilePrefixLength, kFontFilePrefix) == 0;
  if (!namesFontFile) {
    family = fontFamilyNamed(fontName);
    // Returning before the base call is what keeps the previous text and layout when the font is
    // unknown.
    if (family == nullptr) return;
  }
  // The base class takes the style before the layout values, while scripts pass it last.
  WordArt::setText(decodeUtf8(text), family, static_cast<float>(size), truncateToInt32(style),
                   static_cast<float>(layout1), static_cast<float>(layout2), static_cast<float>(layout3),
                   static_cast<float>(layout4), static_cast<float>(layout5), static_cast<float>(layout6),
                   static_cast<float>(layout7));
}

void WordArtLua::setFilling(double r, double g, double b) { WordArt::setFilling(scriptColour(r, g, b)); }

void WordArtLua::setVerticalGradientFilling(lua_State* L, int table, double count) {
  Gradient gradient = readGradient(L, table, count);
  WordArt::setVerticalGradientFilling(std::move(gradient.stops), std::move(gradient.colours));
}

void WordArtLua::setStroke(double r, double g, double b, double width, double type) {
  WordArt::setStroke(truncateToInt32(type), static_cast<float>(width), scriptColour(r, g, b));
}

void WordArtLua::setVerticalGradientStroke(lua_State* L, double width, int table, double count, double type) {
  Gradient gradient = readGradient(L, table, count);
  WordArt::setVerticalGradientStroke(truncateToInt32(type), static_cast<float>(width), std::move(gradient.stops),
                                     std::move(gradient.colours));
}

void WordArtLua::setDropShadow(double r, double g, double b, double dx, double dy) {
  WordArt::setDropShadow(scriptColour(r, g, b), static_cast<float>(dx), static_cast<float>(dy));
}

void WordArtLua::setGlow(double r, double g, double b, double size, double strength) {
  WordArt::setGlow(scriptColour(r, g, b), static_cast<float>(size), static_cast<float>(strength));
}

CCRect WordArtLua::getBoundingLua() {
  const WordArtRect bounds = getBounding();
  return CCRect(bounds.x, bounds.y, bounds.width, bounds.height);
}

CCTexture2D* WordArtLua::createTextureAndClear() {
  // The bitmap is ours from here on, so it is gone even if making the texture fails below.
  std::unique_ptr<WordArtBitmap> picture = takeBitmap();
  if (!picture) return nullptr;
  const int width = picture->width, height = picture->height;
  // Bottom row first, bytes R, G, B, A; the alpha stays premultiplied.
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    // Flips the rows: in a picture 3 high, row 0 is written to row 2.
    uint8_t* out = &rgba[static_cast<size_t>(height - 1 - y) * width * 4];
    for (int x = 0; x < width; ++x) {
      const uint32_t px = picture->pixel(x, y);
      // Shifting the ARGB value, rather than copying its memory, gives R, G, B, A on any byte
      // order.
      out[x * 4 + 0] = static_cast<uint8_t>(px >> 16);
      out[x * 4 + 1] = static_cast<uint8_t>(px >> 8);
      out[x * 4 + 2] = static_cast<uint8_t>(px);
      out[x * 4 + 3] = static_cast<uint8_t>(px >> 24);
    }
  }
  CCTexture2D* texture = new CCTexture2D();
  if (!texture->initWithData(rgba.data(), kCCTexture2DPixelFormat_RGBA8888, width, height,
                             CCSize(static_cast<float>(width), static_cast<float>(height)))) {
    // Drops the only reference, which deletes the texture.
    texture->release();
    return nullptr;
  }
  // Has to follow initWithData, which resets this flag; without it the colours would be multiplied
  // by alpha again when blended.
  texture->setHasPremultipliedAlpha(true);
  texture->autorelease();
  return texture;
}
