// The one-pixel-wide gradient strips behind text art's gradient brushes.
#pragma once

#include <cstdint>
#include <vector>

#include "WordArtBitmap.h"

// A vertical gradient strip, 1 pixel wide and `height` high: for each pair
// of neighbouring stops, rows whose centres lie from stop i x height up to
// stop i+1 x height blend from colour i to colour i+1. Rows outside every
// span, and the whole strip when there is a single stop, stay transparent.
// Colours are straight ARGB.
WordArtBitmap gradientStrip(int height, const std::vector<float>& stops, const std::vector<uint32_t>& colours);
