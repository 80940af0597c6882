// A cairo drawing context over a WordArtBitmap's pixels (which must outlive
// it), and the conversions between ARGB colours and cairo sources.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "WordArtBitmap.h"
#include "WordArtPath.h"

class WordArtCanvas {
 public:
  explicit WordArtCanvas(WordArtBitmap& bitmap);
  ~WordArtCanvas();
  WordArtCanvas(const WordArtCanvas&) = delete;
  WordArtCanvas& operator=(const WordArtCanvas&) = delete;

  cairo_t* cr() const { return cr_; }
  // Replaces the current path with the outline's figures, each closed.
  void setPath(const WordArtPath& path, float dx = 0, float dy = 0);
  void setColour(uint32_t argb);
  // Writes pending drawing back into the bitmap's pixels.
  void flush();

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// A repeating source over a strip bitmap whose top row lies at y = top.
cairo_pattern_t* createStripPattern(WordArtBitmap& strip, float top);
