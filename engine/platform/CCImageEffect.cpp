// The four image effects. Colour effects are integer formulas per pixel;
// "clipping" paints a rectangle of a second picture, stretched over the base
// picture, inside the base picture's alpha shape, on a darkened base.
#include "CCImageEffect.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "CCCommon.h"
#include "CCFileUtils.h"
#include "CCImage.h"

namespace cocos2d {

// Splits an effect description into fields and changes decoded pixels in place by them. The parser
// fills the field list and the apply step reads it by position: field 0 is the base path, 1 the
// effect name, 2 the clipping source and 3 to 6 its rectangle, so both must agree on that order.
// The number of fields selects the colour or the clipping path before pixels are touched. Clipping
// decodes its source, checks the rectangle against it and only then builds the sampler, which does
// no bounds check of its own.
const char kImageEffectPrefix[] = "/*<EFFECT>*/";

namespace {

// sizeof counts the terminating zero, hence the minus one.
const size_t kPrefixLength = sizeof(kImageEffectPrefix) - 1;
const size_t kColourEffectFields = 2;
const size_t kClippingFields = 7;

// Scales to 60 percent, rounding down: 255 becomes 153 and 100 becomes 60. The result cannot
// exceed a byte for byte input.
unsigned char darkened(unsigned value) { return static_cast<unsigned char>(value * 153 / 255); }

// step is the bytes per pixel; only the first three are written, so an alpha byte passes through
// unchanged. A name that matches no branch changes nothing.
void applyColourEffect(const std::string& name, unsigned char* pixels, size_t pixelCount, size_t step) {
    if (name == "gray") {
        for (size_t i = 0; i < pixelCount; ++i) {
            unsigned char* p = pixels + i * step;
            // The weights add up to 100, so the result stays within a byte: (200, 100, 50) gives
            // 12450 / 100 = 124.
            unsigned char grey = static_cast<unsigned char>((30u * p[0] + 59u * p[1] + 11u * p[2]) / 100);
            p[0] = p[1] = p[2] = grey;
        }
    } else if (name == "highlight") {
        for (size_t i = 0; i < pixelCount; ++i) {
            unsigned char* p = pixels + i * step;
            for (int c = 0; c < 3; ++c) {
                // Computed in unsigned because the product leaves the byte range: 200 becomes 230,
                // but 230 becomes 264 and is capped at 255.
                unsigned value = p[c] * 115u / 100;
                p[c] = static_cast<unsigned char>(value > 255 ? 255 : value);
            }
        }
    } else if (name == "darken") {
        for (size_t i = 0; i < pixelCount; ++i) {
            unsigned char* p = pixels + i * step;
            for (int c = 0; c < 3; ++c) p[c] = darkened(p[c]);
        }
    }
}

// The longest leading decimal integer (an optional sign, then digits), 0 when
// there is none; saturated so that a long run of digits cannot overflow.
long long leadingInteger(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Digits past the cap are still consumed but ignored, so the magnitude stays near 1.1e13
        // at most. That leaves room for the sums x + w and y + h in applyClipping.
        if (value < (1LL << 40)) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// The source picture of a clipping, owned for the length of the effect.
struct SourceImage {
    CCImage* image = nullptr;
    // Also covers a failed decode, where load returns false but has already stored the image.
    ~SourceImage() {
        if (image) image->release();
    }
    bool load(const std::string& path) {
        unsigned long size = 0;
        unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
        if (!data) return false;
        image = new CCImage();
        // The decoder takes an int length, so larger sizes are turned away before the cast could
        // make them negative.
        bool ok = size > 0 && size <= 0x7fffffffUL &&
                  image->initWithImageData(data, static_cast<int>(size), CCImage::kFmtUnKnown);
        delete[] data;
        return ok;
    }
};

struct Rectangle {
    long long x, y, w, h;
};

// Samples the source's rectangle at base pixel (column, row): the pixel
// itself when the rectangle has the base's size, else bilinear between the
// four neighbours, never reaching outside the rectangle.
class RectangleSampler {
public:
    // Keeps a bare pointer into the source's pixels, so the source must outlive the sampler. The
    // rectangle must already be known to lie inside the source and be at least one pixel each way.
    RectangleSampler(const CCImage& source, const Rectangle& rect, int baseWidth, int baseHeight)
        : m_pixels(const_cast<CCImage&>(source).getData()),
          m_step(const_cast<CCImage&>(source).hasAlpha() ? 4 : 3),
          m_stride(static_cast<size_t>(const_cast<CCImage&>(source).getWidth()) * m_step),
          m_rect(rect),
          m_baseWidth(baseWidth),
          m_baseHeight(baseHeight),
          m_exact(rect.w == baseWidth && rect.h == baseHeight) {}

    size_t step() const { return m_step; }

    // components: 3 (colour) or 4 (colour and alpha).
    void sample(int column, int row, int components, unsigned out[4]) const {
        if (m_exact) {
            const unsigned char* p = at(m_rect.x + column, m_rect.y + row);
            for (int c = 0; c < components; ++c) out[c] = p[c];
            return;
        }
        // Maps the base position into the rectangle. With x = 10, w = 50 and a base 100 wide,
        // column 3 gives 10 + 1.5 = 11.5, between source columns 11 and 12.
        const float fx = static_cast<float>(m_rect.x) + static_cast<float>(m_rect.w) * column / m_baseWidth;
        const float fy = static_cast<float>(m_rect.y) + static_cast<float>(m_rect.h) * row / m_baseHeight;
        const long long right = m_rect.x + m_rect.w;
        const long long bottom = m_rect.y + m_rect.h;
        // Single-precision rounding may land a coordinate on the rectangle's
        // far edge; the near neighbour is kept inside.
        long long x1 = clamp(static_cast<long long>(std::floor(fx)), m_rect.x, right - 1);
        long long x2 = clamp(static_cast<long long>(std::ceil(fx)), m_rect.x, right);
        long long y1 = clamp(static_cast<long long>(std::floor(fy)), m_rect.y, bottom - 1);
        long long y2 = clamp(static_cast<long long>(std::ceil(fy)), m_rect.y, bottom);
        // u is the weight of the near column and 1 - u that of the far one. On a whole coordinate
        // both neighbours are the same pixel, so u = 0 does no harm.
        const float u = static_cast<float>(x2) - fx;
        const float v = static_cast<float>(y2) - fy;
        // The far neighbour on the rectangle's edge falls back to the near one.
        if (x2 == right) x2 = x1;
        // With both neighbours equal their weights still add up to one, so the edge pixel comes
        // through unblended in that direction.
        if (y2 == bottom) y2 = y1;
        const unsigned char* s11 = at(x1, y1);
        const unsigned char* s21 = at(x2, y1);
        const unsigned char* s12 = at(x1, y2);
        const unsigned char* s22 = at(x2, y2);
        for (int c = 0; c < components; ++c) {
            const float value = (s22[c] * (1 - u) + s12[c] * u) * (1 - v) + (s21[c] * (1 - u) + s11[c] * u) * v;
            const float bounded = value < 0 ? 0 : (value > 255 ? 255 : value);
            out[c] = static_cast<unsigned>(bounded);
        }
    }

private:
    // Takes source coordinates, not rectangle ones, and trusts them to be in range.
    const unsigned char* at(long long x, long long y) const {
        return m_pixels + static_cast<size_t>(y) * m_stride + static_cast<size_t>(x) * m_step;
    }
    static long long clamp(long long v, long long low, long long high) { return v < low ? low : (v > high ? high : v); }

    const unsigned char* m_pixels;
    // Must stay declared before m_stride, whose initialiser reads it; members are initialised in
    // declaration order.
    size_t m_step;
    size_t m_stride;
    Rectangle m_rect;
    // The base sizes are divisors in sample; applyImageEffect has already turned away sizes below
    // one.
    int m_baseWidth;
    int m_baseHeight;
    bool m_exact;
};

void applyClipping(unsigned char* pixels, int width, int height, bool premultiplied,
                   const std::vector<std::string>& fields) {
    Rectangle rect{leadingInteger(fields[3]), leadingInteger(fields[4]), leadingInteger(fields[5]),
                   leadingInteger(fields[6])};
    SourceImage source;
    const bool decoded = source.load(fields[2]);
    if (!decoded) return;
    const long long sourceWidth = source.image->getWidth();
    const long long sourceHeight = source.image->getHeight();
    // A zero size with a zero origin means the full extent, so 0, 0, 0, 0 selects the entire
    // source. A zero width with a non-zero x is left at zero and ends the effect just below.
    if (rect.w == 0 && rect.x == 0) rect.w = sourceWidth;
    if (rect.h == 0 && rect.y == 0) rect.h = sourceHeight;
    if (rect.w == 0 || rect.h == 0) return;
    // This check is what keeps the sampler's pointer arithmetic inside the source, so it must come
    // before any sampling and before any base pixel changes.
    if (rect.x < 0 || rect.y < 0 || rect.w < 0 || rect.h < 0 || rect.x + rect.w > sourceWidth ||
        rect.y + rect.h > sourceHeight) {
        CCLog("clipping effect: rectangle (%lld, %lld, %lld, %lld) outside the %lldx%lld source %s", rect.x, rect.y,
              rect.w, rect.h, sourceWidth, sourceHeight, fields[2].c_str());
        return;
    }
    RectangleSampler sampler(*source.image, rect, width, height);
    // Source alpha counts only when it is premultiplied into the colours.
    const int components = (source.image->isPremultipliedAlpha() && sampler.step() == 4) ? 4 : 3;
    for (int row = 0; row < height; ++row) {
        unsigned char* p = pixels + static_cast<size_t>(row) * width * 4;
        for (int column = 0; column < width; ++column, p += 4) {
            for (int c = 0; c < 3; ++c) p[c] = darkened(p[c]);
            unsigned sampled[4] = {0, 0, 0, 255};
            sampler.sample(column, row, components, sampled);
            if (components == 4) {
                const unsigned sourceAlpha = sampled[3];
                for (int c = 0; c < 3; ++c) {
                    // Undoes the source's premultiplication, with zero alpha giving black instead
                    // of a division by zero. A colour of 64 at alpha 128 becomes 127; the cap
                    // catches colours larger than their alpha.
                    unsigned value = sourceAlpha == 0 ? 0 : sampled[c] * 255 / sourceAlpha;
                    sampled[c] = value > 255 ? 255 : value;
                }
                // Must run before the colours are scaled below, because they use the reduced
                // alpha: 200 with source alpha 128 becomes 100, and a sampled 255 is then stored
                // as 100.
                p[3] = static_cast<unsigned char>(p[3] * sourceAlpha / 255);
            }
            if (premultiplied) {
                for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(p[3] * sampled[c] / 255);
            }
        }
    }
}

}  // namespace

bool parseImageEffect(std::string& path, std::vector<std::string>& fields) {
    fields.clear();
    // fields has been emptied by now, so an ordinary path returns with no fields and an unchanged
    // path.
    if (path.size() < kPrefixLength + 2 || path.compare(0, kPrefixLength, kImageEffectPrefix) != 0) return false;
    std::string rest = path.substr(kPrefixLength);
    size_t start = 0;
    while (start <= rest.size()) {
        size_t bar = rest.find('|', start);
        if (bar == std::string::npos) bar = rest.size();
        // Skips empty pieces, so "a.png||gray" yields two fields, and later fields move up a
        // position when an earlier one is empty.
        if (bar > start) fields.push_back(rest.substr(start, bar - start));
        start = bar + 1;
    }
    path = fields.empty() ? rest : fields[0];
    return true;
}

void applyImageEffect(unsigned char* pixels, int width, int height, bool hasAlpha, bool premultiplied,
                      const std::vector<std::string>& fields) {
    // Two fields are the least that hold a name, which makes reading fields[1] below valid.
    if (!pixels || width <= 0 || height <= 0 || fields.size() < 2) return;
    const std::string& name = fields[1];
    if (fields.size() == kColourEffectFields) {
        applyColourEffect(name, pixels, static_cast<size_t>(width) * height, hasAlpha ? 4 : 3);
    } else if (fields.size() == kClippingFields && name == "clipping" && hasAlpha) {
        applyClipping(pixels, width, height, premultiplied, fields);
    }
}

}  // namespace cocos2d
