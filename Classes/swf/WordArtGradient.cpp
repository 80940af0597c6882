// Strips are drawn without anti-aliasing, so every row belongs wholly to
// one span and neighbouring spans meet without a seam.
#include "WordArtGradient.h"

#include <algorithm>
#include <cmath>

#include "WordArtCanvas.h"

// Extra stops or colours without a partner are ignored. With height 8, stops 0, 0.25 and 1 give
// spans 0 to 2 and 2 to 8, so rows 0 and 1 use the first pair of colours and rows 2 to 7 the
// second.
WordArtBitmap gradientStrip(int height, const std::vector<float>& stops, const std::vector<uint32_t>& colours) {
  WordArtBitmap strip(1, std::max(height, 1));
  const size_t count = std::min(stops.size(), colours.size());
  if (count < 2) return strip;
  WordArtCanvas canvas(strip);
  cairo_t* cr = canvas.cr();
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  for (size_t i = 0; i + 1 < count; ++i) {
    const double y0 = static_cast<double>(stops[i]) * strip.height;
    const double y1 = static_cast<double>(stops[i + 1]) * strip.height;
    // Equal or descending stops span no rows and are skipped, as are NaN and infinite positions.
    if (!(y1 > y0) || !std::isfinite(y0) || !std::isfinite(y1)) continue;
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y0, 0, y1);
    for (int end = 0; end < 2; ++end) {
      const uint32_t c = colours[i + end];
      cairo_pattern_add_color_stop_rgba(gradient, end, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                        (c & 0xFF) / 255.0, (c >> 24) / 255.0);
    }
    cairo_set_source(cr, gradient);
    // Reaches past both sides of the single column, so its pixel centres lie well inside.
    cairo_rectangle(cr, -1, y0, 3, y1 - y0);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
  }
  // The canvas is destroyed only after the return value is formed, so the pixels must be complete
  // here.
  canvas.flush();
  return strip;
}
