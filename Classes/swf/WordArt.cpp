// The renderer's state and its one rendering pass. The picture is drawn with
// cairo into premultiplied ARGB; the glow is blurred on a straight picture
// whose uncovered pixels are transparent white, so its soft edge fades
// towards white exactly as the integer blur makes it.
#include "WordArt.h"

#include <cmath>
#include <utility>

#include "CCCommon.h"
#include "WordArtCanvas.h"
#include "WordArtGradient.h"
#include "WordArtGlow.h"
#include "WordArtWiden.h"

namespace {

// Pictures are clamped to this many pixels a side (and at least one).
const int kLargestSide = 4096;
const uint32_t kOpaqueBlack = 0xFF000000u;

// trunc(value) as an int, NaN as 0, within +-1e6.
int truncated(float value) {
  // NaN is the one value that differs from itself. It and the large values are caught first
  // because converting a float that does not fit an int is undefined.
  if (!(value == value)) return 0;
  if (value > 1e6f) return 1000000;
  if (value < -1e6f) return -1000000;
  return static_cast<int>(value);
}

int pictureSide(int side) { return side < 1 ? 1 : (side > kLargestSide ? kLargestSide : side); }

// A solid colour, or a gradient strip repeated from y = top downwards.
struct Brush {
  static Brush solid(uint32_t colour) { return Brush{colour, nullptr, 0}; }
  static Brush strip(WordArtBitmap picture, float top) {
    // The strip is shared, so copies of a brush or pen point to the same picture.
    return Brush{0, std::make_shared<WordArtBitmap>(std::move(picture)), top};
  }

  void apply(WordArtCanvas& canvas) const {
    if (!stripPicture) {
      canvas.setColour(colour);
      return;
    }
    cairo_pattern_t* pattern = createStripPattern(*stripPicture, top);
    cairo_set_source(canvas.cr(), pattern);
    // The context holds its own reference to the pattern, so this gives up only the one from
    // creation.
    cairo_pattern_destroy(pattern);
  }

  uint32_t colour;
  std::shared_ptr<WordArtBitmap> stripPicture;
  float top;
};

struct Pen {
  Brush brush;
  float width;
};

// Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100.
uint8_t premultiplied(uint8_t channel, uint8_t alpha) { return static_cast<uint8_t>((channel * alpha + 127) / 255); }

}  // namespace

// Holds all settings. Each setter stores its values and calls render, which works the whole
// picture out again from them, so the setters may come in any order.
struct WordArt::Impl {
  void render();
  void placeCharacters(WordArtPath& text);
  void buildBrushes(const WordArtPath& text);
  void drawGlow(const WordArtPath& text, WordArtBitmap& output) const;
  void drawPicture(const WordArtPath& text);

  bool renderingEnabled = true;
  std::u32string text;
  // Borrowed, like glyphProvider: later renders read both pointers again, so what they point to
  // must stay alive until replaced.
  const WordArtFontFamily* fontFamily = nullptr;
  float layoutWidth = 0, layoutHeight = 0, startX = 0, offsetY = 0;
  float horizontalScale = 0, relativeSpacing = 0, absoluteSpacing = 0;
  float emSize = 0;
  int fontStyle = 0;

  std::optional<Brush> fillBrush;
  std::vector<float> fillStops;
  std::vector<uint32_t> fillColours;

  int strokeType = StrokeTypeOuter;
  float strokeWidth = 0;
  std::optional<Pen> strokePen;
  std::vector<float> strokeStops;
  std::vector<uint32_t> strokeColours;

  float widen = 0;
  GlyphProvider* glyphProvider = nullptr;
  WordArtRect bounds;

  float shadowOffsetX = 1, shadowOffsetY = 1;
  uint32_t shadowColour = kOpaqueBlack;
  bool shadowOn = false;
  bool glowOn = false;
  uint32_t glowColour = 0xFFFFFF00u;
  float glowSize = 3;
  float glowStrength = 1;

  // Null until a render has produced a picture, and again after takeBitmap.
  std::unique_ptr<WordArtBitmap> output;
};

void WordArt::Impl::placeCharacters(WordArtPath& textPath) {
  WordArtPath character;
  float x = startX;
  for (char32_t c : text) {
    character.clear();
    // A font family takes precedence; the provider is asked only when there is none.
    if (fontFamily != nullptr) {
      addCharacterOutline(*fontFamily, fontStyle, emSize, c, x, layoutHeight, character);
    } else if (glyphProvider != nullptr && c != U' ' && c != U'\u3000') {
      glyphProvider->addGlyph(c, fontStyle, x, offsetY, character);
    }
    const WordArtRect ink = character.bounds();
    // The ink starts exactly at x, whatever the glyph's side bearing.
    character.translate(x - ink.x, 0);
    textPath.append(character);
    // The step depends on the ink width, not on a font advance. From x = 10, with ink 20 wide,
    // relative spacing 0.5 and absolute spacing 2, the next character starts at 10 + 30 + 2 = 42.
    x = x + (relativeSpacing + 1) * ink.width + absoluteSpacing;
  }
  // Scaling the finished line stretches the gaps between characters along with the glyphs.
  if (horizontalScale != 1.0f) textPath.scale(horizontalScale, 1);
  const WordArtRect block = textPath.bounds();
  // Centres the block in the layout height. With height 100, a block 40 high starting at y = 5 and
  // no offset, the shift is 30 - 5 = 25, so the ink runs from 30 to 70. Subtracting block.y
  // cancels any offset already in the outlines, so offsetY counts once.
  textPath.translate(0, offsetY + (layoutHeight - block.height) * 0.5f - block.y);
  // Taken before render widens the outline, so the reported bounds leave the widening out.
  bounds = textPath.bounds();
}

void WordArt::Impl::buildBrushes(const WordArtPath& textPath) {
  const WordArtRect ink = textPath.bounds();
  // Gradient stops win over a solid colour, and their strip is rebuilt on each render because it
  // must match the current ink height. It is anchored at the top of the ink, so the colours span
  // the letters and not the layout box.
  if (!fillStops.empty()) {
    const int height = pictureSide(truncated(ink.height + 0.5f) + 1);
    fillBrush = Brush::strip(gradientStrip(height, fillStops, fillColours), ink.y);
  } else if (!fillBrush) {
    fillBrush = Brush::solid(kOpaqueBlack);
  }
  if (!strokePen && !strokeStops.empty()) {
    int top = truncated(ink.y);
    int height = truncated(ink.height + 0.5f) + 1;
    // These pens reach half their width beyond the outline on each side, so the strip must start
    // higher and be longer. Ink at y = 10, 40 high, with a pen of 6 gives height 41, then 47, and
    // top 7.
    if (strokeType == StrokeTypeCenter || strokeType == StrokeTypeOuter) {
      height = truncated(strokeWidth + static_cast<float>(height) + 0.5f);
      top = truncated(static_cast<float>(top) - strokeWidth / 2 + 0.5f);
    }
    strokePen = Pen{Brush::strip(gradientStrip(pictureSide(height), strokeStops, strokeColours),
                                 static_cast<float>(top)),
                    strokeWidth};
  }
}

void WordArt::Impl::drawGlow(const WordArtPath& textPath, WordArtBitmap& picture) const {
  // The glow covers the layout area without the extra pixel that render adds to each side; the
  // minimum keeps the copy inside the picture.
  const int width = std::min(truncated(layoutWidth), picture.width);
  const int height = std::min(truncated(layoutHeight), picture.height);
  if (width <= 0 || height <= 0) return;
  WordArtBitmap coverage(width, height);
  {
    // Drawn in its own scope and flushed, so that cairo has written everything to memory before
    // the pixels are read below.
    WordArtCanvas canvas(coverage);
    canvas.setPath(textPath);
    cairo_set_fill_rule(canvas.cr(), CAIRO_FILL_RULE_EVEN_ODD);
    canvas.setColour(0xFFFFFFFFu);
    cairo_fill(canvas.cr());
    canvas.flush();
  }
  StraightPicture glow;
  glow.width = width;
  glow.height = height;
  glow.bytes.resize(static_cast<size_t>(width) * height * 4);
  const uint8_t colourAlpha = glowColour >> 24;
  for (size_t i = 0; i < coverage.pixels.size(); ++i) {
    // Only the coverage's alpha matters. Coverage 128 under a colour alpha of 200 gives 100.
    const uint8_t alpha = static_cast<uint8_t>(((coverage.pixels[i] >> 24) * colourAlpha + 127) / 255);
    const uint32_t straight = alpha > 0 ? ((glowColour & 0x00FFFFFFu) | (uint32_t(alpha) << 24)) : 0x00FFFFFFu;
    // Lowest byte first, so the order in memory is blue, green, red, alpha; the copy back below
    // relies on it.
    for (int c = 0; c < 4; ++c) glow.bytes[i * 4 + c] = static_cast<uint8_t>(straight >> (8 * c));
  }
  blurGlow(glow, glowRadius(glowSize), glowStrength);
  // The glow is the first layer on a cleared picture: it is copied in.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* px = &glow.bytes[(static_cast<size_t>(y) * width + x) * 4];
      const uint8_t a = px[3];
      // The two pictures may differ in width, so each index uses its own row length.
      picture.pixels[static_cast<size_t>(y) * picture.width + x] =
          (uint32_t(a) << 24) | (uint32_t(premultiplied(px[2], a)) << 16) |
          (uint32_t(premultiplied(px[1], a)) << 8) | premultiplied(px[0], a);
    }
  }
}

// Layers go from back to front: glow, shadow, stroke, fill. The glow writes pixels directly, so it
// must be finished before a cairo canvas is opened on the same picture.
void WordArt::Impl::drawPicture(const WordArtPath& textPath) {
  WordArtBitmap& picture = *output;
  if (glowOn) drawGlow(textPath, picture);
  WordArtCanvas canvas(picture);
  cairo_t* cr = canvas.cr();
  if (shadowOn) {
    canvas.setPath(textPath, shadowOffsetX, shadowOffsetY);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    canvas.setColour(shadowColour);
    cairo_fill(cr);
  }
  // Only the centre and outer types draw; the inner one never gets here.
  if (strokePen && (strokeType == StrokeTypeCenter || strokeType == StrokeTypeOuter)) {
    canvas.setPath(textPath);
    // A pen of width 0 or less draws the thinnest line.
    const float width = strokePen->width > 0 ? std::min(strokePen->width, float(kLargestSide)) : 1.0f;
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    strokePen->brush.apply(canvas);
    cairo_stroke(cr);
  }
  // The stroke consumed the path, so it has to be set again.
  canvas.setPath(textPath);
  // With the winding rule, overlapping outlines of the same direction stay filled; the even-odd
  // rule used for glow and shadow leaves areas covered twice open.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  fillBrush->apply(canvas);
  cairo_fill(cr);
  canvas.flush();
}

void WordArt::Impl::render() {
  if (!renderingEnabled) return;
  WordArtPath textPath;
  placeCharacters(textPath);
  if (widen > 0) textPath = widenOutline(textPath, widen);
  buildBrushes(textPath);

  // Without a given width the right margin copies the left: ink from x = 5, 90 wide, gives 100,
  // and the picture becomes 101 pixels wide. It is stored in the field because drawGlow reads it
  // too.
  if (layoutWidth <= 0) layoutWidth = 2 * bounds.x + bounds.width;
  const int width = pictureSide(truncated(layoutWidth + 0.5f) + 1);
  const int height = pictureSide(truncated(layoutHeight + 0.5f) + 1);
  // This comes after placement, so getBounding already describes the new text although the picture
  // stays as it was.
  if (strokePen && strokeType == StrokeTypeInner) {
    // Not drawn: the caller keeps the picture it had.
    cocos2d::CCLog("StrokeTypeInner not implemented yet");
    return;
  }
  // A picture of the same size is reused and must be cleared, since the layers are blended onto
  // it. Otherwise the old one is freed, so a pointer from getBitmap must not be kept across a
  // render.
  if (output && output->width == width && output->height == height) {
    std::fill(output->pixels.begin(), output->pixels.end(), 0u);
  } else {
    output = std::make_unique<WordArtBitmap>(width, height);
  }
  drawPicture(textPath);
}

WordArt::WordArt() : impl_(std::make_unique<Impl>()) {}
WordArt::~WordArt() = default;

void WordArt::setText(std::u32string text, const WordArtFontFamily* family, float emSize, int fontStyle,
                      float layoutWidth, float layoutHeight, float startX, float offsetY, float horizontalScale,
                      float relativeSpacing, float absoluteSpacing) {
  Impl& s = *impl_;
  s.text = std::move(text);
  s.fontFamily = family;
  s.emSize = emSize;
  s.fontStyle = fontStyle;
  s.layoutWidth = layoutWidth;
  s.layoutHeight = layoutHeight;
  s.startX = startX;
  s.offsetY = offsetY;
  s.horizontalScale = horizontalScale;
  s.relativeSpacing = relativeSpacing;
  s.absoluteSpacing = absoluteSpacing;
  s.render();
}

void WordArt::setFilling(std::optional<uint32_t> colour) {
  impl_->fillBrush.reset();
  if (colour) impl_->fillBrush = Brush::solid(*colour);
  // The stops must go, or buildBrushes would prefer them to the colour. With no colour either, it
  // falls back to opaque black.
  impl_->fillStops.clear();
  impl_->fillColours.clear();
  impl_->render();
}

void WordArt::setVerticalGradientFilling(std::vector<float> stops, std::vector<uint32_t> colours) {
  impl_->fillStops = std::move(stops);
  impl_->fillColours = std::move(colours);
  impl_->render();
}

namespace {
float penWidthFor(int type, float width) {
  // The pen is centred on the outline, and an opaque fill drawn later hides its inner half. An
  // outer width of 3 therefore needs a pen of 6 to show 3 outside.
  return (type == WordArt::StrokeTypeInner || type == WordArt::StrokeTypeOuter) ? width * 2 : width;
}
}  // namespace

void WordArt::setStroke(int type, float width, std::optional<uint32_t> colour) {
  Impl& s = *impl_;
  s.strokeStops.clear();
  s.strokeColours.clear();
  s.strokeType = type;
  s.strokeWidth = penWidthFor(type, width);
  // With the stops cleared as well, passing no colour means no stroke.
  s.strokePen.reset();
  if (colour) s.strokePen = Pen{Brush::solid(*colour), s.strokeWidth};
  s.render();
}

void WordArt::setVerticalGradientStroke(int type, float width, std::vector<float> stops,
                                        std::vector<uint32_t> colours) {
  Impl& s = *impl_;
  s.strokeType = type;
  s.strokeWidth = penWidthFor(type, width);
  s.strokeStops = std::move(stops);
  s.strokeColours = std::move(colours);
  // buildBrushes makes a gradient pen only when there is none, so the old one has to go.
  s.strokePen.reset();
  s.render();
}

void WordArt::setWiden(float width) {
  impl_->widen = width;
  impl_->render();
}

void WordArt::setDropShadow(uint32_t colour, float offsetX, float offsetY) {
  impl_->shadowColour = colour;
  impl_->shadowOffsetX = offsetX;
  impl_->shadowOffsetY = offsetY;
  impl_->shadowOn = true;
  impl_->render();
}

void WordArt::setGlow(uint32_t colour, float size, float strength) {
  impl_->glowColour = colour;
  impl_->glowSize = size;
  impl_->glowStrength = strength;
  impl_->glowOn = true;
  impl_->render();
}

void WordArt::enableRendering(bool enabled) {
  const bool wasEnabled = impl_->renderingEnabled;
  impl_->renderingEnabled = enabled;
  // Changes made while rendering was off are drawn here in one pass; enabling it twice does not
  // render again.
  if (enabled && !wasEnabled) impl_->render();
}

void WordArt::setGlyphProvider(GlyphProvider* provider) {
  impl_->glyphProvider = provider;
  impl_->render();
}

WordArtRect WordArt::getBounding() const { return impl_->bounds; }

// Ownership passes to the caller. getBitmap then gives null until the next render allocates a new
// picture.
std::unique_ptr<WordArtBitmap> WordArt::takeBitmap() { return std::move(impl_->output); }

const WordArtBitmap* WordArt::getBitmap() const { return impl_->output.get(); }
