// An ETC1 block is 64 bits, big-endian. The high word holds two base
// colours (individual mode: two 4-bit values per channel; differential
// mode: a 5-bit base and a signed 3-bit difference per channel), the two
// subblocks' modifier table indices, the differential bit and the flip bit
// (subblocks side by side, 2x4, or stacked, 4x2). The low word holds two
// bits per pixel, pixels numbered down the columns: the high bits in its
// upper half, the low bits in its lower half; they pick +small, +large,
// -small or -large from the subblock's modifier pair.
#include "CCETC1Decoder.h"

#include <algorithm>
#include <cstdint>

namespace cocos2d {

namespace {

const int kModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};

struct BlockColours {
    int base[2][3];
    int table[2];
    bool flip;
};

BlockColours readColours(uint32_t high) {
    BlockColours colours;
    const bool differential = (high & 2) != 0;
    colours.flip = (high & 1) != 0;
    colours.table[0] = (high >> 5) & 7;
    colours.table[1] = (high >> 2) & 7;
    for (int channel = 0; channel < 3; ++channel) {
        const uint32_t byte = (high >> (24 - 8 * channel)) & 0xFF;
        if (differential) {
            const int first = static_cast<int>(byte >> 3);
            const int difference = static_cast<int>(byte & 7) - ((byte & 4) ? 8 : 0);
            // A valid ETC1 block keeps the sum within 5 bits; the masking
            // only keeps a damaged block from reading outside the range.
            const int second = (first + difference) & 31;
            colours.base[0][channel] = first << 3 | first >> 2;
            colours.base[1][channel] = second << 3 | second >> 2;
        } else {
            const int first = static_cast<int>(byte >> 4);
            const int second = static_cast<int>(byte & 15);
            colours.base[0][channel] = first << 4 | first;
            colours.base[1][channel] = second << 4 | second;
        }
    }
    return colours;
}

void decodeBlock(const unsigned char* block, unsigned char* topLeft, size_t rowBytes) {
    const uint32_t high = static_cast<uint32_t>(block[0]) << 24 | block[1] << 16 | block[2] << 8 | block[3];
    const uint32_t low = static_cast<uint32_t>(block[4]) << 24 | block[5] << 16 | block[6] << 8 | block[7];
    const BlockColours colours = readColours(high);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const int subblock = colours.flip ? (y >= 2) : (x >= 2);
            const int pixel = x * 4 + y;
            const int index = static_cast<int>(((low >> (16 + pixel)) & 1) << 1 | ((low >> pixel) & 1));
            const int* pair = kModifiers[colours.table[subblock]];
            const int modifier = (index & 1 ? pair[1] : pair[0]) * (index & 2 ? -1 : 1);
            unsigned char* out = topLeft + y * rowBytes + x * 3;
            for (int channel = 0; channel < 3; ++channel) {
                out[channel] = static_cast<unsigned char>(std::clamp(colours.base[subblock][channel] + modifier, 0, 255));
            }
        }
    }
}

}  // namespace

void ccDecodeETC1(const unsigned char* blocks, unsigned width, unsigned height, unsigned char* rgb) {
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    for (unsigned by = 0; by < height / 4; ++by) {
        for (unsigned bx = 0; bx < width / 4; ++bx) {
            decodeBlock(blocks, rgb + by * 4 * rowBytes + bx * 12, rowBytes);
            blocks += 8;
        }
    }
}

}  // namespace cocos2d
