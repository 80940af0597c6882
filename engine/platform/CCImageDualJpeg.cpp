// The two-JPEG picture: JPEG compression with an alpha channel, as a colour
// JPEG followed by a grey JPEG whose green component is the alpha.
//
//   "QVPC" | Lc (u32 LE) | colour JPEG (Lc bytes) | La (u32 LE) | alpha JPEG (La bytes)
//
// Bytes after the alpha JPEG are ignored. Lengths are checked in 64 bits so
// that a huge Lc or La cannot wrap past the end of the data.
//
// Both JPEGs are decoded together, a few rows at a time: the colour rows
// straight into the picture's RGBA buffer (libjpeg fills the fourth byte
// with 255), the alpha rows into a small row buffer, merged into the colour
// rows just written while those are still in the cache. No whole-picture
// temporary is allocated, touched or read back, which on large pictures
// costs more than the merge itself.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "CCCommon.h"
#include "CCImage.h"
#include "CCJpegDecoder.h"

namespace cocos2d {

namespace {

uint32_t readLittleEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool refuseAlpha(uint64_t alphaLength, uint64_t total) {
    CCLog("two-JPEG picture: alpha length %llu does not fit in %llu bytes",
          static_cast<unsigned long long>(alphaLength), static_cast<unsigned long long>(total));
    return false;
}

// value x alpha / 255, truncated, for value and alpha in 0..255, without a
// division: exact over that whole range.
inline unsigned char scaleByAlpha(unsigned value, unsigned alpha) {
    return static_cast<unsigned char>(value * alpha * 0x8081u >> 23);
}

// Merges a grey alpha row into RGBA pixels four at a time, with the same
// arithmetic as scaleByAlpha; answers how many pixels it did (the rest are
// left to the scalar loop, which gives the same bytes). All four bytes are scaled: the fourth is 255
// from the colour decoder and so becomes the alpha itself. SSE2 is part of
// every x86-64 processor.
unsigned mergeGreyRowNarrow(unsigned char* rgba, const unsigned char* alpha, unsigned width) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // x / 255 truncated is (x * 0x8081) >> 23 for every product x of two bytes.
    const __m128i reciprocal = _mm_set1_epi16(static_cast<short>(0x8081));
    auto scale = [&](__m128i pixels, __m128i spread) {
        const __m128i low = _mm_mullo_epi16(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi8(spread, zero));
        const __m128i high = _mm_mullo_epi16(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi8(spread, zero));
        return _mm_packus_epi16(_mm_srli_epi16(_mm_mulhi_epu16(low, reciprocal), 7),
                                _mm_srli_epi16(_mm_mulhi_epu16(high, reciprocal), 7));
    };
    unsigned x = 0;
    for (; x + 8 <= width; x += 8) {
        __m128i* at = reinterpret_cast<__m128i*>(rgba + static_cast<size_t>(x) * 4);
        // Each alpha byte spread over its pixel's four bytes.
        __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha + x));
        eight = _mm_unpacklo_epi8(eight, eight);
        const __m128i first = _mm_unpacklo_epi16(eight, eight);
        const __m128i second = _mm_unpackhi_epi16(eight, eight);
        _mm_storeu_si128(at, scale(_mm_loadu_si128(at), first));
        _mm_storeu_si128(at + 1, scale(_mm_loadu_si128(at + 1), second));
    }
    return x;
#else
    (void)rgba;
    (void)alpha;
    (void)width;
    return 0;
#endif
}

#if defined(__x86_64__)
// Thirty-two bytes times their spread alpha over 255, truncated, as scaleByAlpha.
__attribute__((target("avx2"))) inline __m256i scaleWide(__m256i pixels, __m256i spread) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i reciprocal = _mm256_set1_epi16(static_cast<short>(0x8081));
    const __m256i low = _mm256_mullo_epi16(_mm256_unpacklo_epi8(pixels, zero), _mm256_unpacklo_epi8(spread, zero));
    const __m256i high = _mm256_mullo_epi16(_mm256_unpackhi_epi8(pixels, zero), _mm256_unpackhi_epi8(spread, zero));
    return _mm256_packus_epi16(_mm256_srli_epi16(_mm256_mulhi_epu16(low, reciprocal), 7),
                               _mm256_srli_epi16(_mm256_mulhi_epu16(high, reciprocal), 7));
}

// The same merge sixteen pixels at a time, on processors with AVX2 (checked
// at run time; the SSE2 form serves the others).
__attribute__((target("avx2"))) unsigned mergeGreyRowWide(unsigned char* rgba, const unsigned char* alpha,
                                                          unsigned width) {
    // Byte k of a 16-byte lane takes alpha byte k / 4 of that lane's four pixels.
    const __m256i spreadIndex = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 0, 0, 0, 0, 1, 1,
                                                 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
    unsigned x = 0;
    for (; x + 16 <= width; x += 16) {
        __m256i* at = reinterpret_cast<__m256i*>(rgba + static_cast<size_t>(x) * 4);
        // Pixels 0-3 and 4-7 in the two lanes of the first vector, 8-11 and
        // 12-15 in those of the second.
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + x));
        const __m256i firstAlphas = _mm256_setr_m128i(sixteen, _mm_srli_si128(sixteen, 4));
        const __m256i secondAlphas = _mm256_setr_m128i(_mm_srli_si128(sixteen, 8), _mm_srli_si128(sixteen, 12));
        _mm256_storeu_si256(at, scaleWide(_mm256_loadu_si256(at), _mm256_shuffle_epi8(firstAlphas, spreadIndex)));
        _mm256_storeu_si256(at + 1,
                            scaleWide(_mm256_loadu_si256(at + 1), _mm256_shuffle_epi8(secondAlphas, spreadIndex)));
    }
    return x;
}

const bool kHasWideMerge = __builtin_cpu_supports("avx2");
#endif

unsigned mergeGreyRowVector(unsigned char* rgba, const unsigned char* alpha, unsigned width) {
#if defined(__x86_64__)
    if (kHasWideMerge) {
        const unsigned done = mergeGreyRowWide(rgba, alpha, width);
        return done + mergeGreyRowNarrow(rgba + static_cast<size_t>(done) * 4, alpha + done, width - done);
    }
    return mergeGreyRowNarrow(rgba, alpha, width);
#else
    return mergeGreyRowNarrow(rgba, alpha, width);
#endif
}

// Merges alpha rows into the RGBA rows of the same picture rows. A grey
// alpha file is decoded as grey (its grey level is what green would be),
// any other as RGB, of which green is the alpha.
class AlphaRows {
public:
    AlphaRows(unsigned width, int components) : m_width(width), m_step(static_cast<size_t>(components)) {
        m_rows.resize(static_cast<size_t>(width) * m_step * JpegDecoder::kRowsPerRead);
    }
    JSAMPROW row(unsigned index) { return m_rows.data() + static_cast<size_t>(index) * m_width * m_step; }
    void merge(unsigned index, unsigned char* rgbaRow) {
        if (m_step == 1) {
            mergeRow<1, 0>(row(index), rgbaRow);
        } else {
            mergeRow<3, 1>(row(index), rgbaRow);
        }
    }

private:
    template <size_t kStep, size_t kGreen>
    void mergeRow(const unsigned char* alphaRow, unsigned char* p) {
        const unsigned char* alpha = alphaRow + kGreen;
        unsigned x = 0;
        if (kStep == 1) x = mergeGreyRowVector(p, alpha, m_width);
        for (p += static_cast<size_t>(x) * 4; x < m_width; ++x, p += 4) {
            const unsigned a = alpha[x * kStep];
            p[0] = scaleByAlpha(p[0], a);
            p[1] = scaleByAlpha(p[1], a);
            p[2] = scaleByAlpha(p[2], a);
            p[3] = static_cast<unsigned char>(a);
        }
    }

    unsigned m_width;
    size_t m_step;
    std::vector<unsigned char> m_rows;
};

// Opens and starts the alpha JPEG of a colour picture of the given size;
// false (with a log line where the reason is the file's) when it cannot
// serve as its alpha.
bool startAlpha(JpegDecoder& alpha, const unsigned char* data, size_t length, unsigned width, unsigned height,
                int& components) {
    if (!alpha.open(data, length)) return false;
    if (alpha.width() != width || alpha.height() != height) {
        CCLog("two-JPEG picture: alpha is %ux%u, colour %ux%u", alpha.width(), alpha.height(), width, height);
        return false;
    }
    components = alpha.start(alpha.fileColourSpace() == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB);
    return components == 1 || components == 3;
}

}  // namespace

bool CCImage::_initWithDualJpgData(const unsigned char* data, size_t length) {
    const uint64_t total = length;
    if (total < 8 || total > 0x7fffffffULL) return false;
    const uint64_t colourLength = readLittleEndian32(data + 4);
    if (colourLength == 0 || colourLength + 8 > total) {
        CCLog("two-JPEG picture: colour length %llu does not fit in %llu bytes",
              static_cast<unsigned long long>(colourLength), static_cast<unsigned long long>(total));
        return false;
    }
    JpegDecoder colour;
    if (!colour.open(data + 8, static_cast<size_t>(colourLength)) || colour.start(JCS_EXT_RGBA) != 4) return false;
    const unsigned width = colour.width();
    const unsigned height = colour.height();
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::unique_ptr<unsigned char[]> pixels(new (std::nothrow) unsigned char[rowBytes * height]);
    if (!pixels) return false;

    // The alpha's lengths are checked before any decoding; a bad alpha part
    // still lets the colour picture decode, and the picture then fails
    // holding it.
    bool alphaGood = true;
    uint64_t alphaLength = 0;
    if (colourLength + 12 > total) {
        alphaGood = refuseAlpha(0, total);
    } else {
        alphaLength = readLittleEndian32(data + 8 + colourLength);
        if (alphaLength == 0 || alphaLength + colourLength + 12 > total) alphaGood = refuseAlpha(alphaLength, total);
    }
    JpegDecoder alpha;
    int alphaComponents = 0;
    if (alphaGood) {
        alphaGood = startAlpha(alpha, data + 12 + colourLength, static_cast<size_t>(alphaLength), width, height,
                               alphaComponents);
    }
    std::unique_ptr<AlphaRows> alphaRows(alphaGood ? new AlphaRows(width, alphaComponents) : nullptr);

    while (!colour.done()) {
        JSAMPROW rows[JpegDecoder::kRowsPerRead];
        const unsigned first = colour.nextRow();
        const unsigned wanted = std::min(JpegDecoder::kRowsPerRead, height - first);
        for (unsigned i = 0; i < wanted; ++i) rows[i] = pixels.get() + rowBytes * (first + i);
        const unsigned got = colour.readRows(rows, wanted);
        if (got == 0) return false;
        // The alpha rows of the colour rows just decoded.
        while (alphaGood && alpha.nextRow() < first + got) {
            const unsigned alphaFirst = alpha.nextRow();
            const unsigned alphaWanted = std::min(JpegDecoder::kRowsPerRead, first + got - alphaFirst);
            for (unsigned i = 0; i < alphaWanted; ++i) rows[i] = alphaRows->row(i);
            const unsigned alphaGot = alpha.readRows(rows, alphaWanted);
            alphaGood = alphaGot > 0;
            for (unsigned i = 0; i < alphaGot; ++i) alphaRows->merge(i, pixels.get() + rowBytes * (alphaFirst + i));
        }
    }
    if (!colour.finish()) return false;

    resetPixels();
    m_pData = pixels.release();
    m_nBitsPerComponent = 8;
    m_nWidth = static_cast<unsigned short>(width);
    m_nHeight = static_cast<unsigned short>(height);
    m_bHasAlpha = true;
    m_bPreMulti = true;
    // A failed alpha part leaves the pixels with the image, freed with it.
    return alphaGood && alpha.finish();
}

}  // namespace cocos2d
