// Three measurements of the picture pipeline:
//
// 1. A 2048x2048 two-JPEG picture decoded through CCImage against decoding
//    the same two JPEGs with libjpeg directly (goal: at least 0.9 of the
//    direct speed; the merge of colour and alpha is the only extra work).
// 2. A clipping effect stretching a 512x512 source over a 1024x1024 base.
// 3. 100 pictures loaded asynchronously while frames run: the longest frame
//    against the 16 ms budget plus the longest single upload (goal: never
//    above that sum).
//
// Prints the median of several runs for 1 and 2, and the frame figures for 3.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCFileUtils.h"
#include "CCImage.h"
#include "CCImageEffect.h"
#include "CCObject.h"
#include "CCScheduler.h"
#include "CCTexture2D.h"
#include "CCTextureCache.h"

using namespace cocos2d;
using Clock = std::chrono::steady_clock;

namespace {

typedef std::vector<unsigned char> Bytes;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <typename Work>
double medianMilliseconds(int runs, Work work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        work();
        times.push_back(millisecondsSince(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

Bytes encodeJpeg(int side, int components, unsigned seed) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = side;
    info.image_height = side;
    info.input_components = components;
    info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    Bytes row(static_cast<size_t>(side) * components);
    while (info.next_scanline < info.image_height) {
        for (size_t x = 0; x < row.size(); ++x) row[x] = static_cast<unsigned char>((x * seed + info.next_scanline * 3) >> 2);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

// What a program would do without the two-JPEG format: decode both JPEGs.
void decodeDirectly(const Bytes& jpeg, Bytes& pixels) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), jpeg.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    size_t rowBytes = static_cast<size_t>(info.output_width) * 3;
    pixels.resize(rowBytes * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

void appendLittleEndian32(Bytes& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void benchTwoJpeg() {
    const int side = 2048;
    Bytes colour = encodeJpeg(side, 3, 7);
    Bytes alpha = encodeJpeg(side, 1, 3);
    Bytes file = {'Q', 'V', 'P', 'C'};
    appendLittleEndian32(file, static_cast<uint32_t>(colour.size()));
    file.insert(file.end(), colour.begin(), colour.end());
    appendLittleEndian32(file, static_cast<uint32_t>(alpha.size()));
    file.insert(file.end(), alpha.begin(), alpha.end());

    double ours = medianMilliseconds(7, [&] {
        CCImage* image = new CCImage();
        if (!image->initWithImageData(file.data(), static_cast<int>(file.size()))) std::printf("decode failed\n");
        image->release();
    });
    double direct = medianMilliseconds(7, [&] {
        // Fresh buffers each time, as a decoder hands out new pixels.
        Bytes colourPixels, alphaPixels;
        decodeDirectly(colour, colourPixels);
        decodeDirectly(alpha, alphaPixels);
    });
    std::printf("two-JPEG 2048x2048: %.1f ms, libjpeg on both JPEGs %.1f ms, relative speed %.2f (goal >= 0.90)\n",
                ours, direct, direct / ours);
}

void benchClipping(const std::string& folder) {
    const int sourceSide = 512, baseSide = 1024;
    Bytes source(static_cast<size_t>(sourceSide) * sourceSide * 4);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<unsigned char>(i * 31 >> 3);
    for (size_t i = 3; i < source.size(); i += 4) source[i] = 255;
    CCImage* image = new CCImage();
    image->initWithImageData(source.data(), static_cast<int>(source.size()), CCImage::kFmtRawData, sourceSide,
                             sourceSide, 8);
    std::string sourcePath = folder + "/source.png";
    image->saveToFile(sourcePath.c_str(), false);
    image->release();

    std::string description = std::string(kImageEffectPrefix) + "base.png|clipping|" + sourcePath + "|0|0|0|0";
    std::vector<std::string> fields;
    parseImageEffect(description, fields);
    Bytes base(static_cast<size_t>(baseSide) * baseSide * 4, 200);
    double ms = medianMilliseconds(7, [&] { applyImageEffect(base.data(), baseSide, baseSide, true, true, fields); });
    std::printf("clipping 512x512 over 1024x1024 (source decode included): %.1f ms\n", ms);
}

class Counter : public CCObject {
public:
    void loaded(CCObject*) { ++count; }
    int count = 0;
};

void benchAsyncFrames(const std::string& folder) {
    if (!CCEGLView::sharedOpenGLView()) {
        std::printf("asynchronous loading: no display, skipped\n");
        return;
    }
    const int pictures = 100, side = 512;
    Bytes rgba(static_cast<size_t>(side) * side * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>(i * 7);
    CCImage* image = new CCImage();
    image->initWithImageData(rgba.data(), static_cast<int>(rgba.size()), CCImage::kFmtRawData, side, side, 8);
    for (int i = 0; i < pictures; ++i) image->saveToFile((folder + "/p" + std::to_string(i) + ".png").c_str(), false);

    // One upload on its own, for the allowance above the budget.
    double upload = medianMilliseconds(5, [&] {
        CCTexture2D* texture = new CCTexture2D();
        texture->initWithImage(image);
        texture->release();
    });
    image->release();

    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    Counter* counter = new Counter();
    auto start = Clock::now();
    for (int i = 0; i < pictures; ++i) {
        cache->addImageAsync((folder + "/p" + std::to_string(i) + ".png").c_str(), counter,
                             callfuncO_selector(Counter::loaded));
    }
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    double longest = 0;
    int frames = 0;
    while (counter->count < pictures && millisecondsSince(start) < 120000) {
        auto frame = Clock::now();
        scheduler->update(1.0f / 60);
        longest = std::max(longest, millisecondsSince(frame));
        CCPoolManager::sharedPoolManager()->pop();
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("asynchronous loading of %d pictures of %dx%d: %d loaded in %.0f ms over %d frames; longest frame "
                "%.1f ms, budget 16 ms + one upload %.1f ms (%s)\n",
                pictures, side, side, counter->count, millisecondsSince(start), frames, longest, upload,
                longest <= 16 + upload ? "within" : "OVER");
    counter->release();
    CCTextureCache::purgeSharedTextureCache();
}

}  // namespace

int main() {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "veldra_images_bench";
    std::filesystem::create_directories(folder);
    benchTwoJpeg();
    benchClipping(folder.string());
    benchAsyncFrames(folder.string());
    std::filesystem::remove_all(folder);
    return 0;
}
