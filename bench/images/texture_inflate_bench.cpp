// Inflating a 16 MiB texture file in its wrapped forms: a 2048x2048 RGBA8888
// PVR (version 3, one level) as ".pvr.ccz" and ".pvr.gz", unwrapped as the
// texture loaders do, against zlib inflating the same stream
// straight into a buffer of the right size, the least the work can cost.
// Run in a plain process, without the window's allocator settings, where a
// buffer that regrows while inflating costs most (goal: close to the direct
// figure).
//
// Prints the median of several runs of each.
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CCTexturePVR.h"
#include "ZipUtils.h"

using namespace cocos2d;
using Clock = std::chrono::steady_clock;

namespace {

typedef std::vector<unsigned char> Bytes;

const int kSide = 2048;
const int kRuns = 21;

void put32(Bytes* out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<unsigned char>(value >> shift));
}

// A picture that compresses about as well as a real one: smooth gradients
// with some noise.
Bytes pvrFile() {
    Bytes out = {'P', 'V', 'R', 3};
    put32(&out, 0);                        // flags
    put32(&out, 0x61626772);               // "rgba"
    put32(&out, 0x08080808);               // 8 bits each
    for (int i = 0; i < 2; ++i) put32(&out, 0);  // colour space, channel type
    put32(&out, kSide);                    // height
    put32(&out, kSide);                    // width
    for (int i = 0; i < 4; ++i) put32(&out, 1);  // depth, surfaces, faces, levels
    put32(&out, 0);                        // metadata
    uint32_t noise = 12345;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            noise = noise * 1103515245u + 12345u;
            const unsigned jitter = (noise >> 16) & 7;
            out.push_back(static_cast<unsigned char>(x / 8 + jitter));
            out.push_back(static_cast<unsigned char>(y / 8 + jitter));
            out.push_back(static_cast<unsigned char>((x + y) / 16));
            out.push_back(255);
        }
    }
    return out;
}

Bytes deflated(const Bytes& plain, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&stream, plain.size()) + 32);
    stream.next_in = const_cast<Bytef*>(plain.data());
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

Bytes cczFile(const Bytes& plain) {
    Bytes out = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(plain.size() >> shift));
    const Bytes stream = deflated(plain, 15);
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

template <typename Work>
double medianMilliseconds(Work work) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// What the loaders do with a file's bytes once read: a copy of them
// unwrapped, bounded by the PVR header's length.
double unwrapMilliseconds(const Bytes& wrapped, size_t expected) {
    static const CCContentLengthRule kPVRLength = {kCCPVRHeaderBytes, ccPVRFileExtent};
    return medianMilliseconds([&] {
        Bytes bytes(wrapped);
        std::string error;
        size_t contentLength = 0;
        if (!ccUnwrapCompressedTexture(&bytes, &kPVRLength, &contentLength, &error) || bytes.size() != expected) {
            std::fprintf(stderr, "unwrap failed: %s\n", error.c_str());
        }
    });
}

// zlib straight into a buffer of the right size, the file's bytes copied
// as above.
double directMilliseconds(const Bytes& wrapped, size_t expected) {
    return medianMilliseconds([&] {
        Bytes bytes(wrapped);
        Bytes out(expected);
        uLongf length = out.size();
        if (uncompress(out.data(), &length, bytes.data() + 16, bytes.size() - 16) != Z_OK || length != expected) {
            std::fprintf(stderr, "direct inflate failed\n");
        }
    });
}

}  // namespace

int main() {
    const Bytes plain = pvrFile();
    const Bytes ccz = cczFile(plain);
    const Bytes gz = deflated(plain, 15 + 16);
    std::printf("%d x %d RGBA8888 PVR: %zu bytes, %zu as ccz, %zu as gzip\n", kSide, kSide, plain.size(), ccz.size(),
                gz.size());
    const double direct = directMilliseconds(ccz, plain.size());
    const double unwrapCcz = unwrapMilliseconds(ccz, plain.size());
    const double unwrapGz = unwrapMilliseconds(gz, plain.size());
    std::printf("zlib into a buffer of the right size: %.2f ms\n", direct);
    std::printf(".pvr.ccz unwrapped: %.2f ms (%.2fx the direct figure)\n", unwrapCcz, unwrapCcz / direct);
    std::printf(".pvr.gz unwrapped: %.2f ms (%.2fx the direct figure)\n", unwrapGz, unwrapGz / direct);
    return 0;
}
