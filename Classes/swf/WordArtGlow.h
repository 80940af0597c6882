// The glow of text art: a separable Gaussian blur with integer weights,
// applied to every channel of a straight (not premultiplied) ARGB picture,
// the vertical pass also scaling by a strength.
#pragma once

#include <cstdint>
#include <vector>

// The blur radius for a glow size: the size rounded, at least 0 and at most
// kLargestGlowRadius (a wider kernel's weights would all round to 0).
const int kLargestGlowRadius = 255;
int glowRadius(float glowSize);

// 2r + 1 weights of a Gaussian with sigma (2r + 1) / 6 scaled so that they
// sum to about 256, each rounded to an integer.
std::vector<int> glowKernel(int radius);

// A picture as four byte planes per pixel in the order B, G, R, A (the
// little-endian layout of 0xAARRGGBB words), rows top first, no padding.
struct StraightPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bytes;
};

// Horizontal pass: each byte becomes the weighted sum of its row
// neighbours over the total (integer division), the row's end pixels
// standing in for positions beyond it. Vertical pass likewise along the
// column, the result round(sum x strength / total) within 0..255.
void blurGlow(StraightPicture& picture, int radius, float strength);
