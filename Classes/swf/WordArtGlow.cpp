/*
 * Blurs a picture with a Gaussian split into a row pass and a column pass, which costs two short
 * loops per pixel instead of a square one. A glow size becomes a radius, the radius a list of
 * integer weights, and both passes share those weights and their total. The row pass writes to a
 * scratch buffer that the column pass reads, so neither reads pixels it has already changed.
 */
#include "WordArtGlow.h"

#include <cmath>

int glowRadius(float glowSize) {
  // A size of 2.5 gives radius 3. The limits are tested while the value is still a float, so NaN
  // gives 0 and a huge size never reaches the integer cast.
  float rounded = std::trunc(glowSize + 0.5f);
  if (!(rounded > 0)) return 0;
  if (rounded > static_cast<float>(kLargestGlowRadius)) return kLargestGlowRadius;
  return static_cast<int>(rounded);
}

// Radius 1 gives sigma 0.5 and weights 28, 204, 28. Their sum is 260, not 256, which is why
// blurGlow divides by the real total. Radius 0 gives one weight, so the blur then changes nothing
// but the strength.
std::vector<int> glowKernel(int radius) {
  const float sigma = static_cast<float>(2 * radius + 1) / 6.0f;
  const float amplitude = 256.0f / (std::sqrt(2.0f * static_cast<float>(M_PI)) * sigma);
  std::vector<int> weights;
  weights.reserve(2 * radius + 1);
  for (int i = -radius; i <= radius; ++i) {
    const float value = amplitude * std::exp(-static_cast<float>(i * i) / (2.0f * sigma * sigma));
    weights.push_back(static_cast<int>(std::trunc(value + 0.5f)));
  }
  return weights;
}

namespace {

int clampIndex(int i, int size) { return i < 0 ? 0 : (i >= size ? size - 1 : i); }

// round(sum x strength / total) within 0..255; for the positive values
// that survive the clamp, adding one half and truncating is that rounding.
uint8_t scaledByte(int32_t sum, float strength, int32_t total) {
  // An average of 100 with strength 2 gives 200, and with strength 3 stops at 255. A negative or
  // NaN strength gives 0.
  const double value = static_cast<double>(sum) * strength / static_cast<double>(total);
  if (!(value > 0)) return 0;
  return value >= 254.5 ? 255 : static_cast<uint8_t>(value + 0.5);
}

}  // namespace

void blurGlow(StraightPicture& picture, int radius, float strength) {
  const int width = picture.width, height = picture.height;
  if (width <= 0 || height <= 0) return;
  if (radius < 0) radius = 0;
  const std::vector<int> weights = glowKernel(radius);
  // At most 2 x 255 + 1 weights of at most 613: sums fit 32 bits.
  int32_t total = 0;
  for (int w : weights) total += w;
  // With no weight left there is nothing to divide by, and the picture stays as it was.
  if (total <= 0) return;

  std::vector<uint8_t>& src = picture.bytes;
  std::vector<uint8_t> across(src.size());
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = &src[static_cast<size_t>(y) * width * 4];
    uint8_t* out = &across[static_cast<size_t>(y) * width * 4];
    for (int x = 0; x < width; ++x) {
      int32_t sums[4] = {0, 0, 0, 0};
      for (int i = -radius; i <= radius; ++i) {
        const uint8_t* px = row + clampIndex(x + i, width) * 4;
        const int w = weights[i + radius];
        for (int c = 0; c < 4; ++c) sums[c] += px[c] * w;
      }
      // A weighted average of bytes cannot exceed 255, so no clamp is needed before the strength
      // is applied.
      for (int c = 0; c < 4; ++c) out[x * 4 + c] = static_cast<uint8_t>(sums[c] / total);
    }
  }
  const size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int32_t sums[4] = {0, 0, 0, 0};
      for (int i = -radius; i <= radius; ++i) {
        const uint8_t* px = &across[clampIndex(y + i, height) * stride + x * 4];
        const int w = weights[i + radius];
        for (int c = 0; c < 4; ++c) sums[c] += px[c] * w;
      }
      for (int c = 0; c < 4; ++c) src[y * stride + x * 4 + c] = scaledByte(sums[c], strength, total);
    }
  }
}
