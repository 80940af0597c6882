// Text rasterisation with pango and cairo, in two manners:
// - plain text is drawn white on black and each pixel becomes the fill
//   colour with the rendered brightness as alpha;
// - stroked text is turned into a glyph outline path that is drawn with a
//   round-joined pen in the stroke colour and then filled with the fill
//   colour; the picture's size, when not given, comes from the stroked
//   path's bounds.
// Either way the image is straight (not premultiplied) RGBA. The font is
// the resolved family of the requested name (see CCFontResolution.h), drawn
// at (1 + offset) x size.
#include <GL/glew.h>
#include <SDL.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "CCCommon.h"
#include "CCFontConfig.h"
#include "CCFontResolution.h"
#include "CCImage.h"

namespace cocos2d {

namespace {

// Layout box of stroked text whose width or height is not given.
const int kUnboundedLayoutSide = 2048;
// Used when no OpenGL context tells the real limit.
const int kFallbackMaxTextSide = 8192;
const int kDefaultFontSize = 12;

enum Placement { kNear, kCentre, kFar };

struct TextAlignment {
    Placement horizontal;
    Placement vertical;
};

struct TextFont {
    std::string family;
    double offset = 0.0;
};

// The largest picture a texture can take; text beyond it is refused before
// any pixel buffer is sized for it.
int maxTextSide() {
    if (SDL_GL_GetCurrentContext()) {
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        if (maxSize > 0) return maxSize < 65535 ? maxSize : 65535;
    }
    return kFallbackMaxTextSide;
}

bool sideFits(int side) { return side >= 1 && side <= maxTextSide(); }

unsigned char toByte(float component) {
    float v = std::trunc(component * 255.0f);
    return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

TextAlignment alignmentFor(int code) {
    switch (code) {
        case 0x11: return {kNear, kNear};
        case 0x12: return {kFar, kNear};
        case 0x13: return {kCentre, kNear};
        case 0x21: return {kNear, kFar};
        case 0x22: return {kFar, kFar};
        case 0x23: return {kCentre, kFar};
        case 0x31: return {kNear, kCentre};
        case 0x32: return {kFar, kCentre};
        case 0x33: return {kCentre, kCentre};
        default: return {kNear, kNear};
    }
}

PangoAlignment pangoAlignment(Placement horizontal) {
    switch (horizontal) {
        case kCentre: return PANGO_ALIGN_CENTER;
        case kFar: return PANGO_ALIGN_RIGHT;
        default: return PANGO_ALIGN_LEFT;
    }
}

double placeInBox(Placement placement, double box, double extent) {
    switch (placement) {
        case kCentre: return (box - extent) / 2.0;
        case kFar: return box - extent;
        default: return 0.0;
    }
}

const TextFont& defaultFont() {
    static const TextFont font = [] {
        TextFont resolved;
        resolved.family = resolveFontName(nullptr, &resolved.offset);
        return resolved;
    }();
    return font;
}

TextFont fontFor(const char* fontName) {
    const TextFont& fallback = defaultFont();
    if (!fontName || !*fontName) return fallback;
    TextFont font;
    font.family = getCachedFontName(fontName, &font.offset);
    return font;
}

struct CairoCanvas {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    PangoLayout* layout = nullptr;

    bool open(int width, int height) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
        cr = cairo_create(surface);
        layout = pango_cairo_create_layout(cr);
        return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    }
    ~CairoCanvas() {
        if (layout) g_object_unref(layout);
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }
};

// layoutWidth <= 0 lays the text out without wrapping.
void configureLayout(PangoLayout* layout, const char* text, const TextFont& font, double emSize, bool bold,
                     int layoutWidth, PangoAlignment alignment) {
    std::string family = font.family;
    // Pango reads a comma as a list of families; keep the name whole.
    for (char& c : family) {
        if (c == ',') c = ' ';
    }
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, family.c_str());
    pango_font_description_set_absolute_size(description, emSize * PANGO_SCALE);
    pango_font_description_set_weight(description, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_alignment(layout, alignment);
    if (layoutWidth > 0) {
        pango_layout_set_width(layout, layoutWidth * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_text(layout, text, -1);
}

unsigned char* allocatePixels(int width, int height) {
    return new (std::nothrow) unsigned char[static_cast<size_t>(width) * height * 4];
}

}  // namespace

bool CCImage::initWithString(const char* text, int width, int height, ETextAlign alignMask, const char* fontName,
                             int fontSize) {
    return initWithStringShadowStroke(text, width, height, alignMask, fontName, fontSize);
}

bool CCImage::initWithStringShadowStroke(const char* text, int width, int height, ETextAlign alignMask,
                                         const char* fontName, int fontSize, float textTintR, float textTintG,
                                         float textTintB, bool /*shadow*/, float /*shadowOffsetX*/,
                                         float /*shadowOffsetY*/, float /*shadowOpacity*/, float /*shadowBlur*/,
                                         bool stroke, float strokeR, float strokeG, float strokeB, float strokeSize) {
    if (!text || !*text) return false;
    if (!g_utf8_validate(text, -1, nullptr)) {
        CCLog("label text is not valid UTF-8");
        return false;
    }
    if (width > maxTextSide() || height > maxTextSide()) {
        CCLog("label of %dx%d exceeds the largest texture", width, height);
        return false;
    }
    ccLoadFontAliases();
    resetPixels();
    TextFont font = fontFor(fontName);
    bool bold = fontSize < 0;
    int size = fontSize < 0 ? -fontSize : fontSize;
    if (size == 0) size = kDefaultFontSize;
    unsigned char fill[3] = {toByte(textTintR), toByte(textTintG), toByte(textTintB)};
    TextAlignment alignment = alignmentFor(static_cast<int>(alignMask));
    if (stroke) {
        unsigned char pen[3] = {toByte(strokeR), toByte(strokeG), toByte(strokeB)};
        return renderStrokedText(text, width, height, alignment.horizontal, alignment.vertical, font.family.c_str(),
                                 (font.offset + 1.0) * size, bold, fill, pen, strokeSize);
    }
    return renderPlainText(text, width, height, alignment.horizontal, alignment.vertical, font.family.c_str(),
                           std::trunc((font.offset + 1.0) * size), bold, fill);
}

bool CCImage::renderPlainText(const char* text, int width, int height, int horizontal, int vertical,
                              const char* family, double emSize, bool bold, const unsigned char fill[3]) {
    TextFont font;
    font.family = family;
    CairoCanvas measure;
    if (!measure.open(1, 1)) return false;
    PangoAlignment align = pangoAlignment(static_cast<Placement>(horizontal));
    configureLayout(measure.layout, text, font, emSize, bold, width, align);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(measure.layout, &ink, &logical);

    int outWidth = width > 0 ? width : logical.width;
    int outHeight = height > 0 ? height : logical.height;
    if (!sideFits(outWidth) || !sideFits(outHeight)) {
        CCLog("label of %dx%d cannot become a texture", outWidth, outHeight);
        return false;
    }
    // With a given width pango aligns the lines inside it; otherwise the
    // picture is the text's own width.
    double x = width > 0 ? 0 : -logical.x;
    double y = placeInBox(static_cast<Placement>(vertical), outHeight, logical.height) - logical.y;

    CairoCanvas canvas;
    if (!canvas.open(outWidth, outHeight)) return false;
    configureLayout(canvas.layout, text, font, emSize, bold, width, align);
    cairo_move_to(canvas.cr, x, y);
    cairo_set_source_rgb(canvas.cr, 1, 1, 1);
    pango_cairo_show_layout(canvas.cr, canvas.layout);
    cairo_surface_flush(canvas.surface);

    unsigned char* pixels = allocatePixels(outWidth, outHeight);
    if (!pixels) return false;
    const unsigned char* source = cairo_image_surface_get_data(canvas.surface);
    int stride = cairo_image_surface_get_stride(canvas.surface);
    for (int row = 0; row < outHeight; ++row) {
        const uint32_t* in = reinterpret_cast<const uint32_t*>(source + static_cast<size_t>(row) * stride);
        unsigned char* out = pixels + static_cast<size_t>(row) * outWidth * 4;
        for (int col = 0; col < outWidth; ++col) {
            // White on black: the brightness is the coverage.
            unsigned r = (in[col] >> 16) & 0xff, g = (in[col] >> 8) & 0xff, b = in[col] & 0xff;
            unsigned char* o = out + col * 4;
            o[0] = fill[0];
            o[1] = fill[1];
            o[2] = fill[2];
            o[3] = static_cast<unsigned char>((299 * r + 587 * g + 114 * b) / 1000);
        }
    }
    adoptTextPixels(pixels, outWidth, outHeight);
    return true;
}

bool CCImage::renderStrokedText(const char* text, int width, int height, int horizontal, int vertical,
                                const char* family, double emSize, bool bold, const unsigned char fill[3],
                                const unsigned char pen[3], float strokeSize) {
    TextFont font;
    font.family = family;
    // A missing width or height lays the text out near the origin in a large
    // box and takes the size from the stroked outline.
    int boxWidth = width >= 1 ? width : kUnboundedLayoutSide;
    int boxHeight = height >= 1 ? height : kUnboundedLayoutSide;
    Placement across = width >= 1 ? static_cast<Placement>(horizontal) : kNear;
    Placement down = height >= 1 ? static_cast<Placement>(vertical) : kNear;
    double penWidth = strokeSize > 0 ? strokeSize : 0.0;

    CairoCanvas measure;
    if (!measure.open(1, 1)) return false;
    configureLayout(measure.layout, text, font, emSize, bold, boxWidth, pangoAlignment(across));
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(measure.layout, &ink, &logical);
    cairo_move_to(measure.cr, 0, placeInBox(down, boxHeight, logical.height) - logical.y);
    pango_cairo_layout_path(measure.cr, measure.layout);
    cairo_set_fill_rule(measure.cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_line_join(measure.cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(measure.cr, penWidth);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (penWidth > 0) {
        cairo_stroke_extents(measure.cr, &x1, &y1, &x2, &y2);
    } else {
        cairo_fill_extents(measure.cr, &x1, &y1, &x2, &y2);
    }
    // A pen wider than the glyphs' side bearings reaches left of (or above)
    // the layout origin; without given bounds the outline moves into the
    // picture instead of losing that part of its stroke.
    double shiftX = width < 1 && x1 < 0 ? -x1 : 0;
    double shiftY = height < 1 && y1 < 0 ? -y1 : 0;
    x1 += shiftX;
    x2 += shiftX;
    y1 += shiftY;
    y2 += shiftY;
    // The picture keeps the outline's left and top margins on the far sides too.
    int outWidth = width >= 1 ? width : static_cast<int>(std::ceil(x2 + x1));
    int outHeight = height >= 1 ? height : static_cast<int>(std::ceil(y2 + y1));
    if (!sideFits(outWidth) || !sideFits(outHeight)) {
        CCLog("stroked label of %dx%d cannot become a texture", outWidth, outHeight);
        return false;
    }
    cairo_path_t* outline = cairo_copy_path(measure.cr);

    CairoCanvas canvas;
    bool opened = canvas.open(outWidth, outHeight);
    if (opened) {
        cairo_set_antialias(canvas.cr, CAIRO_ANTIALIAS_BEST);
        cairo_translate(canvas.cr, shiftX, shiftY);
        cairo_append_path(canvas.cr, outline);
        cairo_set_fill_rule(canvas.cr, CAIRO_FILL_RULE_EVEN_ODD);
        if (penWidth > 0) {
            cairo_set_line_join(canvas.cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_width(canvas.cr, penWidth);
            cairo_set_source_rgb(canvas.cr, pen[0] / 255.0, pen[1] / 255.0, pen[2] / 255.0);
            cairo_stroke_preserve(canvas.cr);
        }
        cairo_set_source_rgb(canvas.cr, fill[0] / 255.0, fill[1] / 255.0, fill[2] / 255.0);
        cairo_fill(canvas.cr);
        cairo_surface_flush(canvas.surface);
    }
    cairo_path_destroy(outline);
    if (!opened) return false;

    unsigned char* pixels = allocatePixels(outWidth, outHeight);
    if (!pixels) return false;
    const unsigned char* source = cairo_image_surface_get_data(canvas.surface);
    int stride = cairo_image_surface_get_stride(canvas.surface);
    for (int row = 0; row < outHeight; ++row) {
        const uint32_t* in = reinterpret_cast<const uint32_t*>(source + static_cast<size_t>(row) * stride);
        unsigned char* out = pixels + static_cast<size_t>(row) * outWidth * 4;
        for (int col = 0; col < outWidth; ++col) {
            // cairo keeps premultiplied colour; the image is straight.
            uint32_t argb = in[col];
            unsigned a = argb >> 24;
            unsigned char* o = out + col * 4;
            for (int c = 0; c < 3; ++c) {
                unsigned v = (argb >> (16 - 8 * c)) & 0xff;
                unsigned straight = a ? (v * 255 + a / 2) / a : 0;
                o[c] = static_cast<unsigned char>(straight > 255 ? 255 : straight);
            }
            o[3] = static_cast<unsigned char>(a);
        }
    }
    adoptTextPixels(pixels, outWidth, outHeight);
    return true;
}

void CCImage::adoptTextPixels(unsigned char* pixels, int width, int height) {
    m_pData = pixels;
    m_nWidth = static_cast<unsigned short>(width);
    m_nHeight = static_cast<unsigned short>(height);
    m_nBitsPerComponent = 8;
    m_bHasAlpha = true;
    m_bPreMulti = false;
}

}  // namespace cocos2d
