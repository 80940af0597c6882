// The picture text art is drawn into: premultiplied ARGB words
// (0xAARRGGBB, cairo's native image form), rows top first, no padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct WordArtBitmap {
  WordArtBitmap() = default;
  WordArtBitmap(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}

  uint32_t pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};
