// Time to render one text-art picture as the scripts build it: four CJK
// characters in the UI font at 48 pixels, a three-stop vertical gradient
// fill, a two-stop gradient outer stroke of 3 pixels, a drop shadow and a
// glow of size 4 (goal: median under 5 ms). Each run sets the text again,
// so the outline, the brushes and the picture are all made anew. Prints the
// median and 90th percentile and a checksum of the last picture, so a
// change in behaviour shows at once.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "WordArt.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 200;
constexpr double kGoalMs = 5.0;

}  // namespace

int main() {
  WordArtFontFamily family{"Microsoft YaHei"};
  WordArt art;
  art.enableRendering(false);
  art.setVerticalGradientFilling({0, 0.5f, 1}, {0xFFFFF8C0u, 0xFFFFC020u, 0xFFE06000u});
  art.setVerticalGradientStroke(WordArt::StrokeTypeOuter, 3, {0, 1}, {0xFF602000u, 0xFF200800u});
  art.setDropShadow(0xFF000000u, 2, 2);
  art.setGlow(0xFFFFFF00u, 4, 1.5f);
  art.enableRendering(true);

  std::vector<double> millis;
  millis.reserve(kRuns);
  for (int i = 0; i < kRuns; ++i) {
    const auto start = Clock::now();
    art.setText(U"\u65a3\u5730\u4e3b\u738b", &family, 48, 0, 0, 80, 10, 0, 1, 0, 2);
    millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  const WordArtBitmap* picture = art.getBitmap();
  uint64_t checksum = 0;
  for (uint32_t px : picture->pixels) checksum = checksum * 1099511628211ull + px;
  std::sort(millis.begin(), millis.end());
  const double median = millis[millis.size() / 2];
  std::printf("text art, 4 characters, gradient fill and stroke, shadow, glow; %dx%d picture, %d runs\n",
              picture->width, picture->height, kRuns);
  std::printf("  median: %.3f ms, p90: %.3f ms (goal: under %.0f ms: %s)\n", median,
              millis[millis.size() * 9 / 10], kGoalMs, median < kGoalMs ? "met" : "NOT met");
  std::printf("  checksum: %016llx\n", static_cast<unsigned long long>(checksum));
  return 0;
}
