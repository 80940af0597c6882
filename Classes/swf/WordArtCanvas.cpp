/*
 * Wraps a bitmap's own pixel memory in a cairo surface and context, so drawing lands in the
 * caller's picture without a copy. A caller sets a path and a colour or strip pattern, draws
 * through cr(), then flushes before reading the pixels.
 */
#include "WordArtCanvas.h"

WordArtCanvas::WordArtCanvas(WordArtBitmap& bitmap)
    : surface_(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap.pixels.data()),
                                                   CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height,
                                                   bitmap.width * 4)),
      cr_(cairo_create(surface_)) {}

WordArtCanvas::~WordArtCanvas() {
  cairo_destroy(cr_);
  cairo_surface_finish(surface_);
  cairo_surface_destroy(surface_);
}

// Indexing figure[0] relies on addFigure, which keeps no figure under three points. The shift
// applies only to the drawn copy.
void WordArtCanvas::setPath(const WordArtPath& path, float dx, float dy) {
  cairo_new_path(cr_);
  for (const WordArtPath::Figure& figure : path.figures()) {
    cairo_move_to(cr_, figure[0].x + dx, figure[0].y + dy);
    for (size_t i = 1; i < figure.size(); ++i) cairo_line_to(cr_, figure[i].x + dx, figure[i].y + dy);
    cairo_close_path(cr_);
  }
}

void WordArtCanvas::setColour(uint32_t argb) {
  cairo_set_source_rgba(cr_, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        (argb >> 24) / 255.0);
}

void WordArtCanvas::flush() { cairo_surface_flush(surface_); }

cairo_pattern_t* createStripPattern(WordArtBitmap& strip, float top) {
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(strip.pixels.data()), CAIRO_FORMAT_ARGB32, strip.width, strip.height,
      strip.width * 4);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  // The pattern holds its own reference to the surface, but the strip's pixels must outlive both.
  cairo_surface_destroy(surface);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
  cairo_matrix_t matrix;
  // Pattern matrices map drawing space to strip space: with top 10, y = 12 reads row 2.
  cairo_matrix_init_translate(&matrix, 0, -top);
  cairo_pattern_set_matrix(pattern, &matrix);
  return pattern;
}
