/*
 * Builds QVA animation files as byte strings. A RecordSpec gathers the fields of one record
 * through chained calls; the writer's calls append to the same m_bytes and return the writer, so
 * the order of calls is the order in the file: header, blocks with their entries, trailer, root
 * frames with their records, stage, images. Counts are written as given and not compared with what
 * follows, so the caller must keep them in step. The two fixtures at the end put whole files
 * together this way.
 */
#include "AnimationFileWriter.h"

#include <cstring>

RecordSpec RecordSpec::place(uint16_t depth, uint16_t characterId) {
  RecordSpec r;
  r.type = 0;
  r.depth = depth;
  r.characterId = characterId;
  r.hasCharacter = true;
  return r;
}

// Type 0 like place(), but with the move flag set in place of hasCharacter; record() writes both
// flags, which tells the two apart.
RecordSpec RecordSpec::moveAt(uint16_t depth) {
  RecordSpec r;
  r.type = 0;
  r.depth = depth;
  r.move = true;
  return r;
}

RecordSpec RecordSpec::remove(uint16_t depth) {
  RecordSpec r;
  r.type = 1;
  r.depth = depth;
  return r;
}

RecordSpec RecordSpec::jumpTo(uint16_t frame) {
  RecordSpec r;
  r.type = 2;
  // jumpTo(1) stores the pair (0x81, 1), which record() writes as two 16-bit numbers after the
  // action count.
  r.actions.push_back({0x81, frame});
  return r;
}

// Sets the translation and leaves the scale alone, so at() and scaled() can be chained in either
// order.
RecordSpec& RecordSpec::at(int32_t x, int32_t y) {
  hasMatrix = true;
  matrix.translateX = x;
  matrix.translateY = y;
  return *this;
}

RecordSpec& RecordSpec::scaled(double x, double y) {
  hasMatrix = true;
  matrix.hasScale = true;
  matrix.scaleX = x;
  matrix.scaleY = y;
  return *this;
}

// A second call replaces the terms rather than combining them; the add terms are kept apart and
// stay as they were.
RecordSpec& RecordSpec::multiply(int16_t r, int16_t g, int16_t b, int16_t a) {
  hasColorTransform = true;
  color.hasMult = true;
  const int16_t terms[4] = {r, g, b, a};
  std::memcpy(color.mult, terms, sizeof(terms));
  return *this;
}

RecordSpec& RecordSpec::addTerms(int16_t r, int16_t g, int16_t b, int16_t a) {
  hasColorTransform = true;
  color.hasAdd = true;
  const int16_t terms[4] = {r, g, b, a};
  std::memcpy(color.add, terms, sizeof(terms));
  return *this;
}

RecordSpec& RecordSpec::blend(uint8_t mode) {
  hasBlendMode = true;
  blendMode = mode;
  return *this;
}

template <typename T>
AnimationFileWriter& AnimationFileWriter::put(T v) {
  // Little-endian, byte by byte, whatever the host.
  uint8_t raw[sizeof(T)];
  std::memcpy(raw, &v, sizeof(T));
  uint64_t bits = 0;
  for (size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<uint64_t>(raw[i]) << (8 * i);
  for (size_t i = 0; i < sizeof(T); ++i) m_bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
  return *this;
}

AnimationFileWriter& AnimationFileWriter::raw(const std::string& bytes) {
  m_bytes += bytes;
  return *this;
}
// The parameter type fixes how many bytes put() appends: u16(3) adds two, though a bare 3 is an
// int and would add four.
AnimationFileWriter& AnimationFileWriter::u8(uint8_t v) { return put(v); }
AnimationFileWriter& AnimationFileWriter::u16(uint16_t v) { return put(v); }
AnimationFileWriter& AnimationFileWriter::u32(uint32_t v) { return put(v); }
AnimationFileWriter& AnimationFileWriter::i32(int32_t v) { return put(v); }
AnimationFileWriter& AnimationFileWriter::f32(float v) { return put(v); }
AnimationFileWriter& AnimationFileWriter::f64(double v) { return put(v); }

// The length counts the closing zero byte: "start" is written as 6, its five letters and the zero,
// 10 bytes in all.
AnimationFileWriter& AnimationFileWriter::text(const std::string& s) {
  u32(static_cast<uint32_t>(s.size() + 1));
  m_bytes += s;
  m_bytes.push_back('\0');
  return *this;
}

AnimationFileWriter& AnimationFileWriter::header(uint8_t version, int32_t blockCount) {
  return raw("QVA").u8(version).i32(blockCount);
}

AnimationFileWriter& AnimationFileWriter::block(uint16_t id, uint16_t entryCount) { return u16(id).u16(entryCount); }

AnimationFileWriter& AnimationFileWriter::bitmapEntry(uint16_t width, uint16_t height) {
  return otherEntry(0, width, height);
}

// The bytes do not follow the parameter order: the size goes out in the common entry head, ahead
// of the bitmap id and the bounds.
AnimationFileWriter& AnimationFileWriter::shapeEntry(uint16_t bitmapId, int32_t xMin, int32_t xMax, int32_t yMin,
                                                     int32_t yMax, uint16_t width, uint16_t height) {
  return otherEntry(1, width, height).u16(bitmapId).i32(xMin).i32(xMax).i32(yMin).i32(yMax);
}

AnimationFileWriter& AnimationFileWriter::spriteEntry(uint16_t frameCount) { return otherEntry(2, 0, 0).u16(frameCount); }

AnimationFileWriter& AnimationFileWriter::otherEntry(uint8_t kind, uint16_t width, uint16_t height) {
  return u8(kind).u16(width).u16(height);
}

AnimationFileWriter& AnimationFileWriter::frame(const std::string& label, uint16_t recordCount) {
  // An empty label is a bare zero length with no closing byte; text("") would write length 1 and a
  // zero byte instead.
  if (label.empty()) {
    u32(0);
  } else {
    text(label);
  }
  return u16(recordCount);
}

// The head takes 14 bytes: type, character id and depth (5), then nine flag bytes. The ids are
// written even when their flag is off. The optional fields follow in an order of their own, not
// that of the flags, so a new field needs its place in both. A plain place() record ends after the
// action count, at 16 bytes; at() adds 10 for the matrix.
AnimationFileWriter& AnimationFileWriter::record(const RecordSpec& r) {
  u8(r.type).u16(r.characterId).u16(r.depth);
  for (bool flag : {r.hasClipActions, r.hasClipDepth, r.hasName, r.hasRatio, r.hasColorTransform, r.hasMatrix,
                    r.hasCharacter, r.move, r.hasBlendMode}) {
    u8(flag ? 1 : 0);
  }
  if (r.hasMatrix) {
    u8(r.matrix.hasScale);
    if (r.matrix.hasScale) f64(r.matrix.scaleX).f64(r.matrix.scaleY);
    u8(r.matrix.hasRotate);
    if (r.matrix.hasRotate) f64(r.matrix.rotateSkew0).f64(r.matrix.rotateSkew1);
    i32(r.matrix.translateX).i32(r.matrix.translateY);
  }
  if (r.hasColorTransform) {
    // The add flag comes before the multiply flag, but the multiply terms come before the add
    // terms.
    u8(r.color.hasAdd).u8(r.color.hasMult);
    if (r.color.hasMult) {
      for (int16_t t : r.color.mult) put(t);
    }
    if (r.color.hasAdd) {
      for (int16_t t : r.color.add) put(t);
    }
  }
  if (r.hasRatio) u16(r.ratio);
  if (r.hasName) text(r.name);
  if (r.hasClipDepth) u16(r.clipDepth);
  // The action count is written for every record, 0 when there are none, and does not depend on
  // hasClipActions: jumpTo() adds an action without setting that flag.
  u16(static_cast<uint16_t>(r.actions.size()));
  for (const auto& action : r.actions) u16(action.first).u16(action.second);
  if (r.hasBlendMode) u8(r.blendMode);
  return *this;
}

AnimationFileWriter& AnimationFileWriter::trailer(uint32_t reserved, uint32_t rootFrameCount) {
  return u32(reserved).u32(rootFrameCount);
}

AnimationFileWriter& AnimationFileWriter::stage(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax,
                                                float frameRate, uint16_t imageCount) {
  return i32(xMin).i32(xMax).i32(yMin).i32(yMax).f32(frameRate).u16(imageCount);
}

AnimationFileWriter& AnimationFileWriter::image(uint16_t bitmapId, const ImageKey& key) {
  u16(bitmapId);
  m_bytes.append(reinterpret_cast<const char*>(key.data()), key.size());
  return *this;
}

// High half first and always two digits a byte, so 0x09 gives "09" and leading zeros stay in the
// image name.
std::string hexOf(const ImageKey& key) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t byte : key) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 15]);
  }
  return hex;
}

std::string imageNameOf(const ImageKey& key) { return "qvapic" + hexOf(key) + ".png"; }

ImageKey bitmapKey() { return {0x00, 0xAB, 0x01, 0x10, 0xFF, 0x7F, 0x80, 0x09, 0xC3, 0x3C, 0x5A, 0xA5, 0x12, 0x34, 0x56, 0x78}; }

ImageKey sheetKey() { return {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10, 0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A, 0x69, 0x78}; }

namespace {

// Bitmap 1 and shape 2, shared by both fixtures (twips).
void bitmapAndShape(AnimationFileWriter& w) {
  w.block(1, 1).bitmapEntry(4, 2);
  // Shape 2 refers to bitmap 1. At 20 twips a pixel its bounds, 1600 by 800, are 80 by 40 pixels.
  w.block(2, 1).shapeEntry(1, 0, 1600, 0, 800, 7, 7);
}

}  // namespace

std::string version1Fixture() {
  AnimationFileWriter w;
  // The 3 counts the blocks for bitmap 1, shape 2 and sprite 3; another block needs a higher count
  // here.
  w.header(1, 3);
  bitmapAndShape(w);
  // The sprite's two frames follow its entry directly, before the trailer; the three frames after
  // the trailer are the root's.
  w.block(3, 1).spriteEntry(2);
  w.frame("", 1).record(RecordSpec::place(1, 2));
  w.frame("", 1).record(RecordSpec::moveAt(1).at(200, 0));
  w.trailer(0xA1B2C3D4, 3);
  w.frame("start", 2).record(RecordSpec::place(1, 2).at(200, 400)).record(RecordSpec::place(2, 3));
  // Moves what the first frame placed at depth 1 from x 200 to 600, which is 20 pixels, with y
  // unchanged.
  w.frame("middle", 1).record(RecordSpec::moveAt(1).at(600, 400).multiply(128, 256, 256, 256));
  w.frame("end", 2).record(RecordSpec::remove(2)).record(RecordSpec::jumpTo(1));
  w.stage(0, 4000, 0, 2000, 10.f, 1).image(1, bitmapKey());
  return w.bytes();
}

std::string version2Fixture() {
  AnimationFileWriter w;
  w.header(2, 2);
  bitmapAndShape(w);
  w.trailer(0, 1);
  w.frame("", 1).record(RecordSpec::place(1, 2).at(200, 400));
  // The second image's id, 0xFFFF, matches no block of this file, whose ids are 1 and 2.
  w.stage(0, 4000, 0, 2000, 10.f, 2).image(1, bitmapKey()).image(0xFFFF, sheetKey());
  return w.bytes();
}
