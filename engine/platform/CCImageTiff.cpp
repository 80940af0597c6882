// TIFF through libtiff, from memory: the first page, converted by libtiff's
// RGBA reader (any photometric, bit depth, strips or tiles), top row first.
// A picture with an alpha sample comes out premultiplied RGBA, like PNG;
// one without comes out as RGB. libtiff's messages are routed to the engine
// log and its allocations are capped, so a hostile header cannot ask for
// gigabytes.
#include <tiffio.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "CCCommon.h"
#include "CCImage.h"

namespace cocos2d {

namespace {

const tmsize_t kTiffMaxSingleAllocation = 256 * 1024 * 1024;

struct TiffSource {
    const unsigned char* data;
    uint64_t length;
    uint64_t offset;
};

tmsize_t readTiff(thandle_t handle, void* out, tmsize_t count) {
    TiffSource* source = static_cast<TiffSource*>(handle);
    if (count <= 0 || source->offset >= source->length) return 0;
    uint64_t available = source->length - source->offset;
    uint64_t taken = static_cast<uint64_t>(count) < available ? static_cast<uint64_t>(count) : available;
    memcpy(out, source->data + source->offset, static_cast<size_t>(taken));
    source->offset += taken;
    return static_cast<tmsize_t>(taken);
}

tmsize_t refuseWrite(thandle_t, void*, tmsize_t) { return 0; }

toff_t seekTiff(thandle_t handle, toff_t offset, int whence) {
    TiffSource* source = static_cast<TiffSource*>(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR) base = source->offset;
    if (whence == SEEK_END) base = source->length;
    // An offset past the end is allowed (reads there give nothing); only a
    // position that would wrap is refused.
    if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
    source->offset = base + offset;
    return source->offset;
}

int closeTiff(thandle_t) { return 0; }

toff_t sizeTiff(thandle_t handle) { return static_cast<TiffSource*>(handle)->length; }

int mapNothing(thandle_t, void**, toff_t*) { return 0; }

void unmapNothing(thandle_t, void*, toff_t) {}

int logTiffError(TIFF*, void*, const char* module, const char* format, va_list args) {
    char message[512];
    vsnprintf(message, sizeof(message), format, args);
    CCLog("TIFF decoder: %s%s%s", module ? module : "", module ? ": " : "", message);
    return 1;
}

int ignoreTiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

bool hasAlphaSample(TIFF* tiff) {
    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes)) return false;
    for (uint16_t i = 0; i < extraCount; ++i) {
        if (extraTypes[i] == EXTRASAMPLE_ASSOCALPHA || extraTypes[i] == EXTRASAMPLE_UNASSALPHA) return true;
    }
    return false;
}

TIFF* openTiff(TiffSource* source) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kTiffMaxSingleAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, logTiffError, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreTiffWarning, nullptr);
    // "m": never map the memory; the reader above is the only access.
    TIFF* tiff = TIFFClientOpenExt("memory", "rm", source, readTiff, refuseWrite, seekTiff, closeTiff, sizeTiff,
                                   mapNothing, unmapNothing, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

}  // namespace

bool CCImage::initWithTiffData(const unsigned char* data, size_t length) {
    if (length < 8) return false;
    TiffSource source{data, length, 0};
    TIFF* tiff = openTiff(&source);
    if (!tiff) return false;
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    char reason[1024] = "";
    if (!ccImageSizeAcceptable(width, height)) {
        CCLog("TIFF decoder: picture size %ux%u refused", width, height);
        TIFFClose(tiff);
        return false;
    }
    if (!TIFFRGBAImageOK(tiff, reason)) {
        CCLog("TIFF decoder: %s", reason);
        TIFFClose(tiff);
        return false;
    }
    const bool alpha = hasAlphaSample(tiff);
    const size_t pixelCount = static_cast<size_t>(width) * height;
    std::vector<uint32_t> raster;
    try {
        raster.resize(pixelCount);
    } catch (const std::bad_alloc&) {
        TIFFClose(tiff);
        return false;
    }
    const int read = TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(tiff);
    if (!read) return false;

    const size_t step = alpha ? 4 : 3;
    unsigned char* pixels = new (std::nothrow) unsigned char[pixelCount * step];
    if (!pixels) return false;
    for (size_t i = 0; i < pixelCount; ++i) {
        const uint32_t packed = raster[i];
        unsigned char* p = pixels + i * step;
        p[0] = static_cast<unsigned char>(TIFFGetR(packed));
        p[1] = static_cast<unsigned char>(TIFFGetG(packed));
        p[2] = static_cast<unsigned char>(TIFFGetB(packed));
        if (alpha) p[3] = static_cast<unsigned char>(TIFFGetA(packed));
    }
    m_pData = pixels;
    m_nWidth = static_cast<unsigned short>(width);
    m_nHeight = static_cast<unsigned short>(height);
    m_nBitsPerComponent = 8;
    m_bHasAlpha = alpha;
    // libtiff's RGBA reader hands out associated (premultiplied) alpha.
    m_bPreMulti = alpha;
    return true;
}

}  // namespace cocos2d
