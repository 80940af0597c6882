// One pango layout on a one-pixel cairo surface serves every character:
// the character's text and font are set, its outline is added to the
// context's path and read back flattened.
#include "WordArtFont.h"

#include <glib.h>
#include <pango/pangocairo.h>

#include <cmath>

#include "CCFontConfig.h"

namespace {

// The largest em size drawn; larger text would not fit any picture.
const float kLargestEmSize = 4096.0f;
// Flattening tolerance of glyph curves, in pixels.
const double kCurveTolerance = 0.05;

// The surface is never painted; it exists because cairo needs a target before it can build paths.
// The curve tolerance set here is what the later flattening obeys.
struct OutlineContext {
  OutlineContext() {
    cocos2d::ccLoadFontAliases();
    surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cr = cairo_create(surface);
    cairo_set_tolerance(cr, kCurveTolerance);
    layout = pango_cairo_create_layout(cr);
  }
  ~OutlineContext() {
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  cairo_surface_t* surface;
  cairo_t* cr;
  PangoLayout* layout;
};

// Built at the first character and then shared, so the font aliases load once. Each user must
// leave the context's path empty.
OutlineContext& outlineContext() {
  static OutlineContext context;
  return context;
}

void setFont(PangoLayout* layout, const WordArtFontFamily& family, int style, float emSize) {
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, family.name.c_str());
  // An absolute size is in device units, not points, so screen resolution does not alter it. Pango
  // counts in fractions of PANGO_SCALE, hence the multiplication.
  pango_font_description_set_absolute_size(description, static_cast<double>(emSize) * PANGO_SCALE);
  pango_font_description_set_weight(description, (style & kWordArtBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description, (style & kWordArtItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // The layout copies the description, so it can be freed right after.
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
}

// Splits cairo's flat path into polygons. Each element is a header followed by its points, so the
// point sits at i + 1 and header.length steps to the next header.
void appendFlatPath(cairo_path_t* flat, WordArtPath& path) {
  WordArtPath::Figure figure;
  for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
    const cairo_path_data_t& item = flat->data[i];
    switch (item.header.type) {
      case CAIRO_PATH_MOVE_TO:
        // A new start ends whatever figure was open. After a close this is empty or a lone point,
        // which addFigure drops.
        path.addFigure(std::move(figure));
        figure.clear();
        figure.push_back({static_cast<float>(flat->data[i + 1].point.x), static_cast<float>(flat->data[i + 1].point.y)});
        break;
      case CAIRO_PATH_LINE_TO:
        figure.push_back({static_cast<float>(flat->data[i + 1].point.x), static_cast<float>(flat->data[i + 1].point.y)});
        break;
      case CAIRO_PATH_CLOSE_PATH:
        path.addFigure(std::move(figure));
        figure.clear();
        break;
      default:
        break;
    }
  }
  // Picks up a last figure that no close element ended.
  path.addFigure(std::move(figure));
}

}  // namespace

void addCharacterOutline(const WordArtFontFamily& family, int style, float emSize, char32_t c, float x,
                         float layoutHeight, WordArtPath& path) {
  // The negated comparison also turns away a NaN size. Zero would read as an empty string, and
  // surrogates or values past the Unicode range have no valid UTF-8 form.
  if (!(emSize > 0) || c == 0 || !g_unichar_validate(c) || !std::isfinite(x)) return;
  if (emSize > kLargestEmSize) emSize = kLargestEmSize;
  OutlineContext& context = outlineContext();
  // g_unichar_to_utf8 writes at most six bytes and no terminator; the zero fill supplies the one
  // that length -1 depends on.
  char text[8] = {0};
  g_unichar_to_utf8(c, text);
  setFont(context.layout, family, style, emSize);
  pango_layout_set_text(context.layout, text, -1);
  PangoRectangle logical;
  pango_layout_get_extents(context.layout, nullptr, &logical);
  const double lineHeight = static_cast<double>(logical.height) / PANGO_SCALE;
  // A 40 pixel line in a layout height of 100 starts at y = 30; a line taller than the layout
  // starts above 0.
  double top = (static_cast<double>(layoutHeight) - lineHeight) * 0.5;
  if (!std::isfinite(top)) top = 0;

  cairo_new_path(context.cr);
  // Pango places the layout's top left corner at the current point, so this move positions the
  // character.
  cairo_move_to(context.cr, x, top);
  pango_cairo_layout_path(context.cr, context.layout);
  cairo_path_t* flat = cairo_copy_path_flat(context.cr);
  if (flat->status == CAIRO_STATUS_SUCCESS) appendFlatPath(flat, path);
  cairo_path_destroy(flat);
  cairo_new_path(context.cr);
}
