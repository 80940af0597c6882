// Reads an animation file ("QVA", version 1 or 2) from memory into an
// SWFData, and serves the animation's bitmaps as its texture provider.
//
// The file is byte-aligned and little-endian; every count and length is
// checked against the bytes left, so a short or hostile file fails cleanly
// with what was completed before the failure kept in the data. Bitmaps are
// image files named from their 16-byte keys ("qvapic" + 32 hex digits +
// ".png") in the loader's folder; a version-2 file instead names one sprite
// sheet whose frames carry those names. Frames handed out are kept in a
// sprite-frame cache of the loader's own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "SWFAnimation.h"

class SWFData;

class SWFDataLoader : public SWFAnimation::TextureProvider {
 public:
  // directory: a prefix for image files, empty or ending with "/" ("\" is
  // taken as "/").
  explicit SWFDataLoader(const char* directory);
  ~SWFDataLoader() override;
  SWFDataLoader(const SWFDataLoader&) = delete;
  SWFDataLoader& operator=(const SWFDataLoader&) = delete;

  // Parses the bytes into data and fills the image table; false for a wrong
  // magic or version (nothing stored) or a file that ends early. Bytes after
  // the image table are ignored.
  bool load(const uint8_t* bytes, uint32_t size, SWFData* data);

  cocos2d::CCSpriteFrame* getSpriteFrame(uint16_t id) override;

  // The image file name for a bitmap id; empty when the table has none.
  std::string imageNameFor(uint16_t id) const;
  const std::string& directory() const;

  struct State;

 private:
  std::unique_ptr<State> m_state;
};
