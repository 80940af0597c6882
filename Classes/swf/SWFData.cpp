/*
 * Owns the characters of one animation through lists of raw pointers. A list given to
 * setCharacters belongs to the map, and replacing it or destroying the data deletes its
 * characters, so pointers obtained from a lookup are valid only until then.
 */
#include "SWFData.h"

#include <cstring>

// The unsigned subtraction wraps instead of overflowing, and the low 16 bits are kept: xMin -100
// and xMax 300 give a width of 400 twips.
SWFData::Shape::Shape(uint32_t kind, const Rect& bounds, uint16_t bitmapId)
    : Character(kind, static_cast<uint16_t>(static_cast<uint32_t>(bounds.xMax) - static_cast<uint32_t>(bounds.xMin)),
                static_cast<uint16_t>(static_cast<uint32_t>(bounds.yMax) - static_cast<uint32_t>(bounds.yMin))),
      bounds(bounds),
      bitmapId(bitmapId) {}

SWFData::~SWFData() {
  for (auto& entry : m_characters) deleteAll(entry.second);
}

void SWFData::deleteAll(CharacterList& characters) {
  for (Character* character : characters) delete character;
  characters.clear();
}

SWFData::CharacterList SWFData::getCharacters(uint16_t id) const { return characterList(id); }

const SWFData::CharacterList& SWFData::characterList(uint16_t id) const {
  // One shared empty list, so a miss can also be answered by reference.
  static const CharacterList kNone;
  auto found = m_characters.find(id);
  return found == m_characters.end() ? kNone : found->second;
}

int32_t SWFData::getFrameIdxByName(const char* label) const {
  if (label == nullptr) return -1;
  for (size_t i = 0; i < m_frames.size(); ++i) {
    if (m_frames[i].label == label) return static_cast<int32_t>(i);
  }
  return -1;
}

std::vector<uint16_t> SWFData::getBitmapIds() const {
  std::vector<uint16_t> ids;
  for (const auto& entry : m_characters) {
    for (const Character* character : entry.second) {
      if (character->kind == kBitmap) ids.push_back(entry.first);
    }
  }
  return ids;
}

void SWFData::setCharacters(uint16_t id, CharacterList characters) {
  CharacterList& slot = m_characters[id];
  deleteAll(slot);
  slot = std::move(characters);
}
