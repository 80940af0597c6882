// ETC1 blocks to RGB pixels in software, for a GL that cannot take ETC
// texture data itself.
#pragma once

#include <cstddef>

namespace cocos2d {

// Decodes the blocks of a width x height picture (both multiples of 4;
// blocks in rows, top first, width / 4 * height / 4 blocks of 8 bytes) into
// width x height RGB pixels, rows top first.
void ccDecodeETC1(const unsigned char* blocks, unsigned width, unsigned height, unsigned char* rgb);

}  // namespace cocos2d
