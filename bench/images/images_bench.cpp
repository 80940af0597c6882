// Three measurements of the picture pipeline:
//
// 1. A 2048x2048 two-JPEG picture decoded through CCImage against decoding
//    the same two JPEGs with libjpeg directly, the colour as RGBA and the
//    alpha as grey (goal: at least 0.9 of the direct speed; the merge of
//    colour and alpha is the only extra work). The two alternate and the
//    figure is the median of the pairs' ratios.
// 2. A clipping effect stretching a 512x512 source over a 1024x1024 base.
// 3. 100 pictures loaded asynchronously while frames run: the longest frame
//    against the 16 ms budget plus one upload measured alone (goal: never
//    above that sum). Beside it, the longest single upload while the loaders
//    run and the latest moment a frame began its last upload, which the
//    budget bounds.
//
// Prints the median of several runs for 1 and 2, and the frame figures for 3.
// Each part can be run alone (see main).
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

// What a program would do without the two-JPEG format: decode both JPEGs
// with libjpeg into fresh buffers in the cheapest layouts libjpeg offers, the
// colour as RGBA (so it is ready for a texture, like the two-JPEG result)
// and the alpha as grey. Only the merge is left out.
void decodeDirectly(const Bytes& jpeg, J_COLOR_SPACE space, int components) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), jpeg.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = space;
    jpeg_start_decompress(&info);
    size_t rowBytes = static_cast<size_t>(info.output_width) * components;
    unsigned char* pixels = new unsigned char[rowBytes * info.output_height];
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[4];
        const unsigned first = info.output_scanline;
        const unsigned wanted = std::min(4u, info.output_height - first);
        for (unsigned i = 0; i < wanted; ++i) rows[i] = pixels + rowBytes * (first + i);
        jpeg_read_scanlines(&info, rows, wanted);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    delete[] pixels;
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

    // The two alternate, so a machine whose speed drifts slows both alike;
    // the figure is the median of the per-pair ratios.
    const int runs = 15;
    std::vector<double> ours, direct, ratios;
    for (int i = 0; i < runs + 1; ++i) {
        auto start = Clock::now();
        CCImage* image = new CCImage();
        if (!image->initWithImageData(file.data(), static_cast<int>(file.size()))) std::printf("decode failed\n");
        image->release();
        const double oursMs = millisecondsSince(start);
        start = Clock::now();
        decodeDirectly(colour, JCS_EXT_RGBA, 4);
        decodeDirectly(alpha, JCS_GRAYSCALE, 1);
        const double directMs = millisecondsSince(start);
        if (i == 0) continue;  // warm-up
        ours.push_back(oursMs);
        direct.push_back(directMs);
        ratios.push_back(directMs / oursMs);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double ratio = median(ratios);
    std::printf("two-JPEG 2048x2048: %.1f ms; libjpeg on both JPEGs (colour as RGBA, alpha as grey) %.1f ms; "
                "relative speed %.2f (median of %d pairs; goal >= 0.90: %s)\n",
                median(ours), median(direct), ratio, runs, ratio >= 0.9 ? "met" : "NOT met");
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

// Counts the callbacks and notes when each came: within a frame, the gap
// before a callback is the texture upload (and call) that preceded it.
class Counter : public CCObject {
public:
    void loaded(CCObject*) {
        ++count;
        const double now = millisecondsSince(frameStart);
        lastGap = now - lastCall;
        lastCall = now;
    }
    void startFrame() {
        frameStart = Clock::now();
        lastCall = 0;
        lastGap = 0;
    }
    int count = 0;
    Clock::time_point frameStart;
    double lastCall = 0;  // ms after the frame's start
    double lastGap = 0;   // ms between the last callback and the one (or the frame's start) before it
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

    // One upload on its own, for the allowance above the budget. The
    // textures are kept until all are made, as the cache keeps what it
    // loads: each upload then gets fresh texture memory, as during loading,
    // instead of reusing the memory of the texture deleted just before.
    std::vector<CCTexture2D*> kept;
    double upload = medianMilliseconds(9, [&] {
        CCTexture2D* texture = new CCTexture2D();
        texture->initWithImage(image);
        kept.push_back(texture);
    });
    for (CCTexture2D* texture : kept) texture->release();
    image->release();

    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    Counter* counter = new Counter();
    auto start = Clock::now();
    for (int i = 0; i < pictures; ++i) {
        cache->addImageAsync((folder + "/p" + std::to_string(i) + ".png").c_str(), counter,
                             callfuncO_selector(Counter::loaded));
    }
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    double longest = 0, longestUpload = 0, latestLastStart = 0;
    int frames = 0;
    while (counter->count < pictures && millisecondsSince(start) < 120000) {
        counter->startFrame();
        scheduler->update(1.0f / 60);
        const double ms = millisecondsSince(counter->frameStart);
        longest = std::max(longest, ms);
        longestUpload = std::max(longestUpload, counter->lastGap);
        // When the frame's last upload began: the step may start one only
        // while the budget is not spent.
        latestLastStart = std::max(latestLastStart, counter->lastCall - counter->lastGap);
        CCPoolManager::sharedPoolManager()->pop();
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("asynchronous loading of %d pictures of %dx%d: %d loaded in %.0f ms over %d frames\n", pictures, side,
                side, counter->count, millisecondsSince(start), frames);
    std::printf("  longest frame %.1f ms; one upload alone %.1f ms, longest upload while loading %.1f ms; "
                "latest start of a frame's last upload %.1f ms (budget 16 ms)\n",
                longest, upload, longestUpload, latestLastStart);
    std::printf("  goal: no frame above the 16 ms budget + one upload (%.1f ms): %s\n", 16 + upload,
                longest <= 16 + upload ? "met" : "NOT met");
    counter->release();
    CCTextureCache::purgeSharedTextureCache();
}

}  // namespace

// Usage: images_bench [two-jpeg|clipping|async ...]; no argument runs all three.
int main(int argc, char** argv) {
    auto wanted = [argc, argv](const char* part) {
        if (argc < 2) return true;
        for (int i = 1; i < argc; ++i) {
            if (std::string(argv[i]) == part) return true;
        }
        return false;
    };
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "veldra_images_bench";
    std::filesystem::create_directories(folder);
    if (wanted("two-jpeg")) benchTwoJpeg();
    if (wanted("clipping")) benchClipping(folder.string());
    if (wanted("async")) benchAsyncFrames(folder.string());
    std::filesystem::remove_all(folder);
    return 0;
}
