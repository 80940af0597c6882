// The crowd's animation file and its sprite sheet, written with the test
// writer of the animation format.
#include "CrowdAnimationFile.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "AnimationFileWriter.h"

namespace {

// Generates a looping test animation and the sprite sheet its images come from.
// writeCrowdAnimation() first writes the picture and its frame list, then builds the animation in
// memory: bitmaps, shapes that show them, two sprites made of those shapes, and a root timeline
// that moves the sprites. The parts are tied together by numeric ids and image keys, so the
// sheet's frame names and the animation's image entries must come from the same key functions.
// Cells are 32 pixels for 24-pixel bitmaps, which leaves 8 transparent pixels between neighbours.
constexpr int kCell = 32;        // sheet cell, pixels
constexpr int kBitmapSize = 24;  // bitmap in its cell, pixels
constexpr int kColumns = 5;
constexpr int kRows = 4;
constexpr int kBodyBitmaps = 12;
// Ids must not collide: bitmaps use 1 to 20, shapes 101 to 120, and the sprites these two.
constexpr uint16_t kBodyId = 201;
constexpr uint16_t kFinsId = 202;
constexpr int kTwips = 20;
constexpr int kStageWidth = 240, kStageHeight = 160;  // pixels

uint16_t shapeIdOf(int bitmap) { return static_cast<uint16_t>(101 + bitmap); }

// The factor 17 is odd, so the first byte alone differs for each of the 20 bitmaps; none of them
// equals the 0xC0 that starts the sheet's key.
ImageKey keyOf(int bitmap) {
  ImageKey key{};
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(bitmap * 17 + i * 31 + 7);
  return key;
}

ImageKey crowdSheetKey() {
  ImageKey key{};
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(0xC0 + i);
  return key;
}

// Each cell a disc of its own colour, soft at the edge (premultiplied by
// the loader as any picture is).
bool writeSheetPicture(const std::string& path) {
  const int width = kColumns * kCell, height = kRows * kCell;
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 0);
  for (int b = 0; b < kCrowdBitmaps; ++b) {
    // Bitmap 7 lies in column 2, row 1, so its cell starts at (64, 32). writeSheetList() repeats
    // this sum and has to agree with it.
    const int x0 = (b % kColumns) * kCell, y0 = (b / kColumns) * kCell;
    for (int y = 0; y < kBitmapSize; ++y) {
      for (int x = 0; x < kBitmapSize; ++x) {
        const double dx = x - kBitmapSize / 2.0 + 0.5, dy = y - kBitmapSize / 2.0 + 0.5;
        // Distance inwards from a circle of radius 12. Alpha is full from 3 pixels in and falls to
        // 0 at the rim: at x = 0, y = 12 the edge is about 0.49, giving alpha 41.
        const double edge = kBitmapSize / 2.0 - std::sqrt(dx * dx + dy * dy);
        unsigned char* px = &pixels[(static_cast<size_t>(y0 + y) * width + x0 + x) * 4];
        // The factors keep each channel within a byte for 20 bitmaps: red peaks at 60 + 19 * 9 =
        // 231, green drops to 67, and blue stays below 250.
        px[0] = static_cast<unsigned char>(60 + b * 9);
        px[1] = static_cast<unsigned char>(200 - b * 7);
        px[2] = static_cast<unsigned char>(90 + (b * 37) % 160);
        px[3] = static_cast<unsigned char>(std::max(0.0, std::min(1.0, edge / 3.0)) * 255);
      }
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  // A row stride of 0 tells libpng that the rows are tightly packed.
  return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

bool writeSheetList(const std::string& path, const std::string& pictureName) {
  std::ofstream out(path);
  out << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>";
  for (int b = 0; b < kCrowdBitmaps; ++b) {
    const int x0 = (b % kColumns) * kCell, y0 = (b / kColumns) * kCell;
    out << "<key>" << imageNameOf(keyOf(b)) << "</key><dict><key>frame</key><string>{{" << x0 << "," << y0 << "},{"
        << kBitmapSize << "," << kBitmapSize << "}}</string><key>offset</key><string>{0,0}</string>"
        << "<key>rotated</key><false/><key>sourceSize</key><string>{" << kBitmapSize << "," << kBitmapSize
        << "}</string></dict>";
  }
  out << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>"
      << pictureName << "</string></dict></dict></plist>";
  return static_cast<bool>(out);
}

// A timeline of `count` bitmaps from `firstBitmap` on: frame 0 places them,
// every frame moves each along its own small orbit around its spot of a
// grid `columns` wide; with glowLast the last one blends additively.
void writeTimeline(AnimationFileWriter& w, int frames, int count, int firstBitmap, int columns, bool glowLast) {
  for (int f = 0; f < frames; ++f) {
    w.frame("", static_cast<uint16_t>(count));
    for (int c = 0; c < count; ++c) {
      const uint16_t depth = static_cast<uint16_t>(c + 1);
      RecordSpec r = f == 0 ? RecordSpec::place(depth, shapeIdOf(firstBitmap + c)) : RecordSpec::moveAt(depth);
      // A full turn over the timeline, so the step from the last frame back to frame 0 is as large
      // as any other; c * 37 puts the children out of phase.
      const double angle = (f * 360.0 / frames + c * 37) * 3.14159265 / 180;
      // Spots are 22 pixels apart, so 24-pixel bitmaps overlap slightly even before they move.
      const int x = (c % columns) * 22 + static_cast<int>(4 * std::cos(angle));
      const int y = (c / columns) * 22 + static_cast<int>(4 * std::sin(angle));
      r.at(x * kTwips, y * kTwips).scaled(0.9 + 0.1 * std::cos(angle), 0.9 + 0.1 * std::sin(angle));
      // The first factor runs from 200 to 249 and repeats every 8 frames, which divides both 24
      // and 16, so it loops without a jump too.
      if (c % 4 == 0) r.multiply(static_cast<int16_t>(200 + (f % 8) * 7), 256, 230, 256);
      if (f == 0 && glowLast && c == count - 1) r.blend(8);
      w.record(r);
    }
  }
}

}  // namespace

std::string writeCrowdAnimation(const std::string& folder) {
  const std::string sheet = hexOf(crowdSheetKey());
  const std::string picture = sheet + ".png";
  // The list is written only once the picture is; an empty string tells the caller that either
  // failed.
  if (!writeSheetPicture(folder + "/" + picture) || !writeSheetList(folder + "/" + sheet + ".plist", picture)) {
    std::fprintf(stderr, "crowd_bench: cannot write the sprite sheet into %s\n", folder.c_str());
    return std::string();
  }
  AnimationFileWriter w;
  // The count must match the blocks written below: 20 bitmaps, 20 shapes and 2 sprites make 42.
  w.header(2, 2 * kCrowdBitmaps + 2);
  for (int b = 0; b < kCrowdBitmaps; ++b) w.block(static_cast<uint16_t>(1 + b), 1).bitmapEntry(kBitmapSize, kBitmapSize);
  for (int b = 0; b < kCrowdBitmaps; ++b) {
    w.block(shapeIdOf(b), 1).shapeEntry(static_cast<uint16_t>(1 + b), 0, kBitmapSize * kTwips, 0, kBitmapSize * kTwips);
  }
  // The frame count given here must equal the one passed to writeTimeline(), which writes that
  // many frames.
  w.block(kBodyId, 1).spriteEntry(24);
  writeTimeline(w, 24, kBodyBitmaps, 0, 4, false);
  w.block(kFinsId, 1).spriteEntry(16);
  writeTimeline(w, 16, kCrowdBitmaps - kBodyBitmaps, kBodyBitmaps, 4, true);

  constexpr int kRootFrames = 30;
  w.trailer(0, kRootFrames);
  for (int f = 0; f < kRootFrames; ++f) {
    // One whole sine wave in 30 frames: the body swings 6 pixels up and down around y = 30, the
    // fins 8 pixels sideways around x = 120.
    const double swing = std::sin(f * 2 * 3.14159265 / kRootFrames);
    w.frame("", 2);
    RecordSpec body = f == 0 ? RecordSpec::place(1, kBodyId) : RecordSpec::moveAt(1);
    w.record(body.at(20 * kTwips, static_cast<int32_t>((30 + 6 * swing) * kTwips)));
    RecordSpec fins = f == 0 ? RecordSpec::place(2, kFinsId) : RecordSpec::moveAt(2);
    w.record(fins.at(static_cast<int32_t>((120 + 8 * swing) * kTwips), 50 * kTwips));
  }
  // The last argument matches the images that follow: 20 bitmaps and the sheet.
  w.stage(0, kStageWidth * kTwips, 0, kStageHeight * kTwips, 30.f, kCrowdBitmaps + 1);
  // Bitmap ids start at 1; the sheet comes last under the sheet id.
  for (int b = 0; b < kCrowdBitmaps; ++b) w.image(static_cast<uint16_t>(1 + b), keyOf(b));
  w.image(0xFFFF, crowdSheetKey());
  return w.bytes();
}
