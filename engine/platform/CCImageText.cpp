// Text rasterisation with pango and cairo. The text is laid out once to
// measure it, then drawn into a cairo ARGB surface of the requested (or
// measured) size; the result is straight RGBA: fill colour in the colour
// channels, coverage in alpha, as the label texture path expects.
#include <pango/pangocairo.h>

#include <cmath>
#include <cstring>
#include <string>

#include "CCCommon.h"
#include "CCFontConfig.h"
#include "CCImage.h"

namespace cocos2d {

namespace {

// Largest text bitmap; a longer text is refused rather than allocating without bound.
const int kMaxTextSide = 8192;

unsigned char toByte(float component) {
    float v = std::trunc(component * 255.0f);
    return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Font files are not installed families; they fall back like a missing font.
std::string familyFor(const char* fontName) {
    if (!fontName || !*fontName) return ccDefaultFontFamily();
    std::string name(fontName);
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (lower.size() > 4 && (lower.rfind(".ttf") == lower.size() - 4 || lower.rfind(".ttc") == lower.size() - 4)) {
        return ccDefaultFontFamily();
    }
    // Pango reads a comma as a list of families; keep the name whole.
    for (char& c : name) {
        if (c == ',') c = ' ';
    }
    return name + "," + ccDefaultFontFamily();
}

PangoAlignment horizontalAlignment(int alignMask) {
    switch (alignMask & 0x0f) {
        case 1: return PANGO_ALIGN_LEFT;
        case 2: return PANGO_ALIGN_RIGHT;
        default: return PANGO_ALIGN_CENTER;
    }
}

struct LayoutHolder {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    PangoLayout* layout = nullptr;
    ~LayoutHolder() {
        if (layout) g_object_unref(layout);
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }
};

void configureLayout(PangoLayout* layout, const char* text, int width, int alignMask, const char* fontName,
                     int fontSize) {
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, familyFor(fontName).c_str());
    int size = fontSize < 0 ? -fontSize : fontSize;
    if (size == 0) size = 12;
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    if (fontSize < 0) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_alignment(layout, horizontalAlignment(alignMask));
    if (width > 0) {
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_text(layout, text, -1);
}

}  // namespace

bool CCImage::initWithString(const char* text, int width, int height, ETextAlign alignMask, const char* fontName,
                             int fontSize) {
    return initWithStringShadowStroke(text, width, height, alignMask, fontName, fontSize);
}

bool CCImage::initWithStringShadowStroke(const char* text, int width, int height, ETextAlign alignMask,
                                         const char* fontName, int fontSize, float textTintR, float textTintG,
                                         float textTintB, bool shadow, float shadowOffsetX, float shadowOffsetY,
                                         float shadowOpacity, float shadowBlur, bool stroke, float strokeR,
                                         float strokeG, float strokeB, float strokeSize) {
    if (!text || !*text || width < 0 || height < 0 || width > kMaxTextSide || height > kMaxTextSide) return false;
    if (!g_utf8_validate(text, -1, nullptr)) {
        CCLog("label text is not valid UTF-8");
        return false;
    }
    ccLoadFontAliases();
    resetPixels();

    LayoutHolder measure;
    measure.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    measure.cr = cairo_create(measure.surface);
    measure.layout = pango_cairo_create_layout(measure.cr);
    configureLayout(measure.layout, text, width, alignMask, fontName, fontSize);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(measure.layout, &ink, &logical);

    float strokeWidth = stroke ? (strokeSize > 0 ? strokeSize : 0) : 0;
    int margin = static_cast<int>(std::ceil(strokeWidth / 2));
    int textWidth = logical.width + 2 * margin;
    int textHeight = logical.height + 2 * margin;
    int outWidth = width > 0 ? width : textWidth;
    int outHeight = height > 0 ? height : textHeight;
    if (outWidth <= 0 || outHeight <= 0 || outWidth > kMaxTextSide || outHeight > kMaxTextSide) return false;

    // Horizontal placement: with a fixed width pango aligns inside it;
    // otherwise the bitmap is the text's own width.
    double x = margin - (width > 0 ? 0 : logical.x);
    double y = margin;
    switch ((alignMask >> 4) & 0x0f) {
        case 1: break;                                      // top
        case 2: y = outHeight - textHeight + margin; break;  // bottom
        default: y = (outHeight - textHeight) / 2.0 + margin; break;
    }
    y -= logical.y;

    LayoutHolder draw;
    draw.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, outWidth, outHeight);
    if (cairo_surface_status(draw.surface) != CAIRO_STATUS_SUCCESS) return false;
    draw.cr = cairo_create(draw.surface);
    draw.layout = pango_cairo_create_layout(draw.cr);
    configureLayout(draw.layout, text, width, alignMask, fontName, fontSize);
    cairo_move_to(draw.cr, x, y);

    unsigned char fill[3] = {toByte(textTintR), toByte(textTintG), toByte(textTintB)};
    unsigned char strokeColour[3] = {toByte(strokeR), toByte(strokeG), toByte(strokeB)};
    if (stroke && strokeWidth > 0) {
        pango_cairo_layout_path(draw.cr, draw.layout);
        cairo_set_line_join(draw.cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(draw.cr, strokeWidth);
        cairo_set_source_rgb(draw.cr, strokeColour[0] / 255.0, strokeColour[1] / 255.0, strokeColour[2] / 255.0);
        cairo_stroke_preserve(draw.cr);
        cairo_set_source_rgb(draw.cr, fill[0] / 255.0, fill[1] / 255.0, fill[2] / 255.0);
        cairo_fill(draw.cr);
    } else {
        cairo_set_source_rgb(draw.cr, 1, 1, 1);
        pango_cairo_show_layout(draw.cr, draw.layout);
    }
    cairo_surface_flush(draw.surface);

    size_t pixelCount = static_cast<size_t>(outWidth) * outHeight;
    m_pData = new (std::nothrow) unsigned char[pixelCount * 4];
    if (!m_pData) return false;
    const unsigned char* src = cairo_image_surface_get_data(draw.surface);
    int stride = cairo_image_surface_get_stride(draw.surface);
    for (int row = 0; row < outHeight; ++row) {
        const uint32_t* in = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(row) * stride);
        unsigned char* out = m_pData + static_cast<size_t>(row) * outWidth * 4;
        for (int col = 0; col < outWidth; ++col) {
            uint32_t argb = in[col];  // premultiplied, native byte order
            unsigned a = argb >> 24;
            unsigned char* o = out + col * 4;
            if (stroke && strokeWidth > 0) {
                // Straight colours from the premultiplied stroke-and-fill picture.
                for (int c = 0; c < 3; ++c) {
                    unsigned v = (argb >> (16 - 8 * c)) & 0xff;
                    unsigned straight = a ? (v * 255 + a / 2) / a : 0;
                    o[c] = static_cast<unsigned char>(straight > 255 ? 255 : straight);
                }
            } else {
                o[0] = fill[0];
                o[1] = fill[1];
                o[2] = fill[2];
            }
            o[3] = static_cast<unsigned char>(a);
        }
    }
    m_nWidth = static_cast<unsigned short>(outWidth);
    m_nHeight = static_cast<unsigned short>(outHeight);
    m_nBitsPerComponent = 8;
    m_bHasAlpha = true;
    m_bPreMulti = false;
    return true;
}

}  // namespace cocos2d
