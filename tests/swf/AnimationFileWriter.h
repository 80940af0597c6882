// Writes animation files for the tests, field by field from the file
// format's tables (header, character blocks and entries, frames, frame
// records, matrix, colour transform, trailer, image table), independently of
// the loader. Each call appends its fields; the caller writes the counts it
// announces and the items after them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using ImageKey = std::array<uint8_t, 16>;

struct MatrixSpec {
  bool hasScale = false;
  double scaleX = 1, scaleY = 1;
  bool hasRotate = false;
  double rotateSkew0 = 0, rotateSkew1 = 0;
  int32_t translateX = 0, translateY = 0;
};

struct ColorSpec {
  bool hasAdd = false, hasMult = false;
  int16_t mult[4] = {0, 0, 0, 0};
  int16_t add[4] = {0, 0, 0, 0};
};

// A frame record; the optional parts are written when their flag is set.
struct RecordSpec {
  uint8_t type = 0;
  uint16_t characterId = 0;
  uint16_t depth = 0;
  bool hasClipActions = false, hasClipDepth = false, hasName = false, hasRatio = false;
  bool hasColorTransform = false, hasMatrix = false, hasCharacter = false, move = false, hasBlendMode = false;
  MatrixSpec matrix;
  ColorSpec color;
  uint16_t ratio = 0;
  std::string name;
  uint16_t clipDepth = 0;
  std::vector<std::pair<uint16_t, uint16_t>> actions;  // code, argument
  uint8_t blendMode = 0;

  static RecordSpec place(uint16_t depth, uint16_t characterId);
  static RecordSpec moveAt(uint16_t depth);
  static RecordSpec remove(uint16_t depth);
  static RecordSpec jumpTo(uint16_t frame);
  RecordSpec& at(int32_t translateX, int32_t translateY);
  RecordSpec& scaled(double x, double y);
  RecordSpec& multiply(int16_t r, int16_t g, int16_t b, int16_t a);
  RecordSpec& addTerms(int16_t r, int16_t g, int16_t b, int16_t a);
  RecordSpec& blend(uint8_t mode);
};

class AnimationFileWriter {
 public:
  AnimationFileWriter& raw(const std::string& bytes);
  AnimationFileWriter& u8(uint8_t v);
  AnimationFileWriter& u16(uint16_t v);
  AnimationFileWriter& u32(uint32_t v);
  AnimationFileWriter& i32(int32_t v);
  AnimationFileWriter& f32(float v);
  AnimationFileWriter& f64(double v);
  // A uint32 length counting a terminating byte, the bytes, then the terminator.
  AnimationFileWriter& text(const std::string& s);

  AnimationFileWriter& header(uint8_t version, int32_t blockCount);
  AnimationFileWriter& block(uint16_t id, uint16_t entryCount);
  AnimationFileWriter& bitmapEntry(uint16_t width, uint16_t height);
  AnimationFileWriter& shapeEntry(uint16_t bitmapId, int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax,
                                  uint16_t width = 0, uint16_t height = 0);
  // Followed by frameCount frames.
  AnimationFileWriter& spriteEntry(uint16_t frameCount);
  AnimationFileWriter& otherEntry(uint8_t kind, uint16_t width, uint16_t height);
  // Followed by recordCount records.
  AnimationFileWriter& frame(const std::string& label, uint16_t recordCount);
  AnimationFileWriter& record(const RecordSpec& r);
  // Followed by rootFrameCount frames.
  AnimationFileWriter& trailer(uint32_t reserved, uint32_t rootFrameCount);
  // Followed by imageCount images.
  AnimationFileWriter& stage(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax, float frameRate,
                             uint16_t imageCount);
  AnimationFileWriter& image(uint16_t bitmapId, const ImageKey& key);

  const std::string& bytes() const { return m_bytes; }

 private:
  template <typename T>
  AnimationFileWriter& put(T v);
  std::string m_bytes;
};

// The image file name a key stands for: "qvapic" + 32 lower-case hex digits + ".png".
std::string imageNameOf(const ImageKey& key);
std::string hexOf(const ImageKey& key);

// The fixtures. Version 1: bitmap 1 (4 x 2), shape 2 stretching it over
// 0..80 x 0..40 px, sprite 3 (two frames: shape 2 placed, then moved), and
// three root frames on a 200 x 100 px stage at 10 frames a second:
//   0 "start": shape 2 at depth 1 (at 10,20 px); sprite 3 at depth 2
//   1 "middle": depth 1 moved to 30,20 px with a half-red multiply
//   2 "end": depth 2 removed; a jump back to frame 1
// Version 2: the same bitmap and shape, one root frame placing the shape,
// and the image table naming bitmap 1 and, last, the sprite sheet.
std::string version1Fixture();
std::string version2Fixture();
ImageKey bitmapKey();  // the key of bitmap 1 in both fixtures
ImageKey sheetKey();   // the version-2 fixture's sheet
