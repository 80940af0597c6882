/*
 * Writes an animation's values as text even where their flag is off, so a wrong default shows up
 * in a comparison too. describeCharacters looks the ids up one at a time and passes the frames of
 * a sprite to describeFrame, which formats records through the matrix and colour helpers. Each
 * call builds its own stream, so nothing is shared between calls.
 */
#include "SWFDataText.h"

#include <sstream>

namespace {

void describeMatrix(std::ostream& out, const SWFData::Matrix& m) {
  out << " matrix(" << m.hasScale << ":" << m.scaleX << "," << m.scaleY << " " << m.hasRotate << ":"
      << m.rotateSkew0 << "," << m.rotateSkew1 << " t" << m.translateX << "," << m.translateY << ")";
}

void describeColor(std::ostream& out, const SWFData::ColorTransform& c) {
  out << " cx(" << c.hasMultTerms << c.hasAddTerms << " m";
  for (int16_t t : c.multTerms) out << t << ",";
  out << " a";
  for (int16_t t : c.addTerms) out << t << ",";
  out << ")";
}

}  // namespace

std::string describeFrame(const SWFData::Frame& frame) {
  std::ostringstream out;
  out << "[" << frame.label << "]";
  for (const SWFData::FrameRecord& r : frame.records) {
    out << "\n  type" << r.type << " char" << r.characterId << " depth" << r.depth << " flags" << r.hasClipActions
        << r.hasClipDepth << r.hasName << r.hasRatio << r.hasColorTransform << r.hasMatrix << r.hasCharacter
        << r.move << r.hasBlendMode;
    describeMatrix(out, r.matrix);
    describeColor(out, r.colorTransform);
    // The cast matters for a byte-sized blend mode, which a stream would print as a character and
    // not as a number.
    out << " ratio" << r.ratio << " name[" << r.name << "] clip" << r.clipDepth << " blend"
        << static_cast<int>(r.blendMode) << " actions";
    for (const SWFData::Action& a : r.actions) out << " " << a.code << ":" << a.argument;
  }
  return out.str();
}

std::string describeCharacters(const SWFData& data, int maxId) {
  std::ostringstream out;
  // An int counter can pass 65535 and end the loop; a uint16_t one would wrap to 0 when maxId is
  // 65535.
  for (int id = 0; id <= maxId; ++id) {
    const SWFData::CharacterList list = data.getCharacters(static_cast<uint16_t>(id));
    if (list.empty()) continue;
    out << id << ":";
    for (const SWFData::Character* c : list) {
      out << " kind" << c->kind << " " << c->width << "x" << c->height;
      // A character that is neither a shape nor a sprite gets only its kind and size.
      if (auto shape = dynamic_cast<const SWFData::Shape*>(c)) {
        out << " bitmap" << shape->bitmapId << " bounds" << shape->bounds.xMin << "," << shape->bounds.xMax << ","
            << shape->bounds.yMin << "," << shape->bounds.yMax;
      }
      if (auto sprite = dynamic_cast<const SWFData::Sprite*>(c)) {
        for (const SWFData::Frame& f : sprite->frames) out << " {" << describeFrame(f) << "}";
      }
    }
    out << "\n";
  }
  return out.str();
}
