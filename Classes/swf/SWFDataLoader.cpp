// The parser reads field by field through a bounded cursor, in the order of
// the file's tables; any read that would pass the end fails the load there.
// A block or frame is stored only once it is complete, so after a short file
// the data holds exactly the blocks and frames before the cut.
#include "SWFDataLoader.h"

#include <map>
#include <memory>
#include <vector>

#include "ByteCursor.h"
#include "CCSpriteFrame.h"
#include "CCTexture2D.h"
#include "CCTextureCache.h"
#include "OwnSpriteFrameCache.h"
#include "SWFData.h"

using namespace cocos2d;

// Outlives a single load: load fills the image names and the version, and getSpriteFrame uses them
// later. The image map is not cleared between loads, so a second load adds to it.
struct SWFDataLoader::State {
  SWFDataLoader* owner = nullptr;
  ByteCursor in{nullptr, nullptr};  // valid only during load
  std::map<uint16_t, std::string> images;
  std::string directory;
  OwnSpriteFrameCache* frameCache = nullptr;
  uint8_t version = 1;
};

namespace {

// Marks a sprite sheet rather than a bitmap, but only under the conditions tested in load.
constexpr uint16_t kSheetBitmapId = 0xFFFF;
// The least bytes a frame takes (label length and record count), and a
// frame record (type, character, depth, nine flags, action count).
constexpr size_t kMinFrameBytes = 4 + 2;
constexpr size_t kMinRecordBytes = 1 + 2 + 2 + 9 + 2;
constexpr size_t kActionBytes = 4;

std::string hexOf(const uint8_t key[16]) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(32);
  for (int i = 0; i < 16; ++i) {
    // High half first, in lower case, because the result becomes part of a file or frame name: the
    // byte 0x3A gives "3a".
    hex.push_back(kDigits[key[i] >> 4]);
    hex.push_back(kDigits[key[i] & 0x0F]);
  }
  return hex;
}

// The values are collected first, so a short read leaves rect untouched. The file's order is both
// x limits, then both y limits.
bool readRect(ByteCursor& in, SWFData::Rect& rect) {
  int32_t v[4];
  for (int32_t& value : v) {
    if (!in.value(value)) return false;
  }
  rect.xMin = v[0];
  rect.xMax = v[1];
  rect.yMin = v[2];
  rect.yMax = v[3];
  return true;
}

// Fields go straight into m, so after a failure it may be half filled and the caller has to drop
// it. A missing scale or rotation keeps the identity defaults; the translation is always present.
bool readMatrix(ByteCursor& in, SWFData::Matrix& m) {
  if (!in.flag(m.hasScale)) return false;
  if (m.hasScale && !(in.value(m.scaleX) && in.value(m.scaleY))) return false;
  if (!in.flag(m.hasRotate)) return false;
  if (m.hasRotate && !(in.value(m.rotateSkew0) && in.value(m.rotateSkew1))) return false;
  return in.value(m.translateX) && in.value(m.translateY);
}

bool readColorTransform(ByteCursor& in, SWFData::ColorTransform& cx) {
  if (!(in.flag(cx.hasAddTerms) && in.flag(cx.hasMultTerms))) return false;
  // The multiply terms precede the add terms, the reverse of their flags.
  if (cx.hasMultTerms) {
    for (int16_t& term : cx.multTerms) {
      if (!in.value(term)) return false;
    }
  }
  if (cx.hasAddTerms) {
    for (int16_t& term : cx.addTerms) {
      if (!in.value(term)) return false;
    }
  }
  return true;
}

bool readRecord(ByteCursor& in, SWFData::FrameRecord& record) {
  uint8_t type = 0;
  if (!(in.value(type) && in.value(record.characterId) && in.value(record.depth))) return false;
  record.type = type;
  // This list is the file's order of the flags, and all nine are read before the first optional
  // value. The values then follow in a different order, starting with the matrix, so neither
  // sequence can be derived from the other.
  bool* const flags[] = {&record.hasClipActions, &record.hasClipDepth,      &record.hasName,
                         &record.hasRatio,       &record.hasColorTransform, &record.hasMatrix,
                         &record.hasCharacter,   &record.move,              &record.hasBlendMode};
  for (bool* flag : flags) {
    if (!in.flag(*flag)) return false;
  }
  if (record.hasMatrix && !readMatrix(in, record.matrix)) return false;
  if (record.hasColorTransform && !readColorTransform(in, record.colorTransform)) return false;
  if (record.hasRatio && !in.value(record.ratio)) return false;
  if (record.hasName && !in.text(record.name)) return false;
  if (record.hasClipDepth && !in.value(record.clipDepth)) return false;
  uint16_t actionCount = 0;
  // Checked before the resize so that a corrupt count cannot cause a large allocation: 1000
  // actions need 4000 bytes still unread.
  if (!in.value(actionCount) || actionCount * kActionBytes > in.remaining()) return false;
  record.actions.resize(actionCount);
  for (SWFData::Action& action : record.actions) {
    uint16_t code = 0;
    if (!(in.value(code) && in.value(action.argument))) return false;
    action.code = code;
  }
  // The blend mode is the one optional value that comes after the actions.
  return !record.hasBlendMode || in.value(record.blendMode);
}

bool readFrame(ByteCursor& in, SWFData::Frame& frame) {
  uint16_t recordCount = 0;
  if (!(in.text(frame.label) && in.value(recordCount))) return false;
  // A lower bound, since optional values only add bytes: 100 records need at least 1600, so with
  // 1500 left the frame is refused before anything is allocated.
  if (recordCount * kMinRecordBytes > in.remaining()) return false;
  frame.records.resize(recordCount);
  for (SWFData::FrameRecord& record : frame.records) {
    if (!readRecord(in, record)) return false;
  }
  return true;
}

bool readFrames(ByteCursor& in, size_t count, std::vector<SWFData::Frame>& frames) {
  // Dividing avoids a product that could wrap, as the root's count is a full 32-bit number. With
  // 60 bytes left at most 10 frames are accepted.
  if (count > in.remaining() / kMinFrameBytes) return false;
  frames.reserve(frames.size() + count);
  for (size_t i = 0; i < count; ++i) {
    SWFData::Frame frame;
    if (!readFrame(in, frame)) return false;
    frames.push_back(std::move(frame));
  }
  return true;
}

using CharacterPtr = std::unique_ptr<SWFData::Character>;

// One character entry; `made` stays empty for a kind that creates nothing.
bool readEntry(ByteCursor& in, CharacterPtr& made) {
  uint8_t kind = 0;
  uint16_t width = 0, height = 0;
  if (!(in.value(kind) && in.value(width) && in.value(height))) return false;
  switch (kind) {
    case SWFData::kBitmap:
      made.reset(new SWFData::Character(SWFData::kBitmap, width, height));
      return true;
    case SWFData::kShape: {
      uint16_t bitmapId = 0;
      SWFData::Rect bounds;
      if (!(in.value(bitmapId) && readRect(in, bounds))) return false;
      made.reset(new SWFData::Shape(SWFData::kShape, bounds, bitmapId));
      return true;
    }
    case SWFData::kSprite: {
      uint16_t frameCount = 0;
      if (!in.value(frameCount)) return false;
      std::unique_ptr<SWFData::Sprite> sprite(new SWFData::Sprite());
      if (!readFrames(in, frameCount, sprite->frames)) return false;
      // Handed over only when every frame was read; on the early return above, the local pointer
      // frees the sprite.
      made = std::move(sprite);
      return true;
    }
    default:
      // Any other kind uses up just the kind, width and height already read, and parsing goes on
      // with the next entry.
      return true;
  }
}

bool readBlock(ByteCursor& in, SWFData* data) {
  uint16_t id = 0, entryCount = 0;
  if (!(in.value(id) && in.value(entryCount))) return false;
  // Holds the finished characters, so a failure in a later entry frees them.
  std::vector<CharacterPtr> owned;
  for (uint16_t i = 0; i < entryCount; ++i) {
    CharacterPtr made;
    if (!readEntry(in, made)) return false;
    if (made) owned.push_back(std::move(made));
  }
  SWFData::CharacterList list;
  // Reserving first means push_back cannot reallocate, and so cannot throw, once release has given
  // up ownership.
  list.reserve(owned.size());
  for (CharacterPtr& character : owned) list.push_back(character.release());
  // Runs even for an empty list, so a block without usable entries still replaces an earlier one
  // with the same id.
  data->setCharacters(id, std::move(list));
  return true;
}

bool readStage(ByteCursor& in, SWFData* data) {
  SWFData::Rect stage;
  float frameRate = 0.f;
  if (!readRect(in, stage)) return false;
  // Stored before the frame rate is read, so it stays set if that read fails.
  data->setStageRect(stage);
  if (!in.value(frameRate)) return false;
  data->setFrameRate(frameRate);
  return true;
}

}  // namespace

SWFDataLoader::SWFDataLoader(const char* directory) : m_state(new State()) {
  m_state->owner = this;
  m_state->directory = directory ? directory : "";
  // File names are appended to the directory with no separator, so it must already end in a slash
  // unless it is empty.
  for (char& c : m_state->directory) {
    if (c == '\\') c = '/';
  }
  OwnSpriteFrameCache* cache = new OwnSpriteFrameCache();
  cache->init();
  // The autorelease gives back the reference from new; the retain after it is the loader's own,
  // which the destructor releases.
  cache->autorelease();
  cache->retain();
  m_state->frameCache = cache;
}

SWFDataLoader::~SWFDataLoader() { m_state->frameCache->release(); }

const std::string& SWFDataLoader::directory() const { return m_state->directory; }

std::string SWFDataLoader::imageNameFor(uint16_t id) const {
  auto found = m_state->images.find(id);
  return found == m_state->images.end() ? std::string() : found->second;
}

// Nothing in the file gives the position of a section; each begins where the last one ended, so no
// step can be skipped or reordered.
bool SWFDataLoader::load(const uint8_t* bytes, uint32_t size, SWFData* data) {
  if (data == nullptr) return false;
  State& s = *m_state;
  s.in = ByteCursor(bytes, bytes + size);
  ByteCursor& in = s.in;

  char magic[3];
  uint8_t version = 0;
  if (!in.bytes(magic, 3) || magic[0] != 'Q' || magic[1] != 'V' || magic[2] != 'A') return false;
  if (!in.value(version) || (version != 1 && version != 2)) return false;
  data->setVersion(version);
  s.version = version;

  int32_t blockCount = 0;
  if (!in.value(blockCount)) return false;
  // A zero or negative count runs no pass; one that is too large ends at the first block that does
  // not fit.
  for (int32_t i = 0; i < blockCount; ++i) {
    if (!readBlock(in, data)) return false;
  }

  uint32_t reserved = 0, rootFrameCount = 0;
  if (!in.value(reserved)) return false;
  data->setReserved(reserved);
  if (!in.value(rootFrameCount)) return false;
  // Frames are appended to those data already holds, so it should come in without any.
  if (!readFrames(in, rootFrameCount, data->frames())) return false;
  if (!readStage(in, data)) return false;

  uint16_t imageCount = 0;
  if (!in.value(imageCount)) return false;
  for (uint32_t i = 0; i < imageCount; ++i) {
    uint16_t bitmapId = 0;
    uint8_t key[16];
    if (!(in.value(bitmapId) && in.bytes(key, sizeof(key)))) return false;
    const std::string hex = hexOf(key);
    // All three conditions are needed: with five images only the one at i = 4 can name the sheet,
    // and in version 1 this id is an ordinary bitmap.
    if (bitmapId == kSheetBitmapId && i + 1 == imageCount && s.version >= 2) {
      s.frameCache->addSpriteFramesWithFile((s.directory + hex + ".plist").c_str());
    } else {
      // A repeated id keeps the last name.
      s.images[bitmapId] = "qvapic" + hex + ".png";
    }
  }
  return true;
}

CCSpriteFrame* SWFDataLoader::getSpriteFrame(uint16_t id) {
  State& s = *m_state;
  auto found = s.images.find(id);
  if (found == s.images.end()) return nullptr;
  const std::string& name = found->second;
  // Above version 1 a bitmap comes only from the frames in the cache, with no attempt to open a
  // separate image file.
  if (s.version != 1) return s.frameCache->spriteFrameByName(name.c_str());
  // Version 1 loads each image on first request and stores its frame under the image name, so
  // later requests end here.
  if (CCSpriteFrame* cached = s.frameCache->spriteFrameByName(name.c_str())) return cached;
  CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage((s.directory + name).c_str());
  if (texture == nullptr) return nullptr;
  const CCSize size = texture->getContentSize();
  // The frame covers the whole texture, as each version 1 image holds a single bitmap.
  CCSpriteFrame* frame = CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, size.width, size.height));
  if (frame == nullptr) return nullptr;
  s.frameCache->addSpriteFrame(frame, name.c_str());
  return frame;
}
