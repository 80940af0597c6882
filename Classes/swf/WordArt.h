// Text art: one line of text turned into a decorated picture. Every
// character becomes an outline placed by the renderer's own spacing rule;
// the outline can be emboldened, filled with a colour or a vertical
// gradient, stroked with a round-joined pen of a colour or a vertical
// gradient, and given a drop shadow and a blurred glow. Every setter draws
// the picture again at once while rendering is enabled, so a caller making
// many settings switches rendering off first and on again at the end.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WordArtBitmap.h"
#include "WordArtFont.h"
#include "WordArtPath.h"

class WordArt {
 public:
  enum StrokeType { StrokeTypeInner = 0, StrokeTypeCenter = 1, StrokeTypeOuter = 2 };

  // Another source of character outlines, used when no font family is set.
  class GlyphProvider {
   public:
    virtual ~GlyphProvider() = default;
    // Adds the outline of c, whose layout starts at x, to path.
    virtual void addGlyph(char32_t c, int fontStyle, float x, float y, WordArtPath& path) = 0;
  };

  WordArt();
  virtual ~WordArt();
  WordArt(const WordArt&) = delete;
  WordArt& operator=(const WordArt&) = delete;

  // The family (not owned; may be null) must outlive its use here. Layout
  // width is the width of the picture (0 or less: as wide as the text plus
  // its left offset on both sides), layout height its height; start x is
  // where the first character's ink begins; the text block is centred in
  // the layout height and then moved down by offset y; a horizontal scale
  // other than 1 stretches the whole outline about x = 0; each character
  // advances by (relative spacing + 1) x its ink width + absolute spacing.
  void setText(std::u32string text, const WordArtFontFamily* family, float emSize, int fontStyle,
               float layoutWidth, float layoutHeight, float startX, float offsetY, float horizontalScale,
               float relativeSpacing, float absoluteSpacing);
  // A solid fill of the straight ARGB colour (none: black); drops a fill gradient.
  void setFilling(std::optional<uint32_t> colour);
  // Stop positions run from 0 (top of the text) to 1 (bottom), one colour each.
  void setVerticalGradientFilling(std::vector<float> stops, std::vector<uint32_t> colours);
  // Inner and outer strokes take the width doubled: the fill covers the
  // inner half of the pen. No colour: no stroke.
  void setStroke(int type, float width, std::optional<uint32_t> colour);
  // The gradient pen is built at the next rendering and kept until the next
  // setStroke or setVerticalGradientStroke.
  void setVerticalGradientStroke(int type, float width, std::vector<float> stops, std::vector<uint32_t> colours);
  // Emboldening width in pixels; 0 or less: none.
  void setWiden(float width);
  void setDropShadow(uint32_t colour, float offsetX, float offsetY);
  void setGlow(uint32_t colour, float size, float strength);
  // Switching from off to on renders at once.
  void enableRendering(bool enabled);
  // The glyph source used when no font family is set (not owned).
  void setGlyphProvider(GlyphProvider* provider);

  // Bounds of the placed outline before emboldening.
  WordArtRect getBounding() const;
  // The rendered picture, handed over; the renderer keeps none.
  std::unique_ptr<WordArtBitmap> takeBitmap();
  const WordArtBitmap* getBitmap() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
