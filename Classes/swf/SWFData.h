// The in-memory form of one animation converted from SWF: its characters by
// id (bitmaps, shapes that stretch one bitmap over a rectangle, and nested
// timelines called sprites), the root timeline's frames with their
// display-list records, the stage, the frame rate and the format version.
// The loader fills it once; the player only reads it afterwards.
//
// Coordinates are twips (a twentieth of a pixel) in signed 32-bit integers
// until they are drawn; the y axis points down as in SWF.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Twips to pixels: value / 20, computed in double and stored as a float.
inline float twipsToPixels(int32_t value) { return static_cast<float>(value / 20.0); }

class SWFData {
 public:
  struct Rect {
    int32_t bits = 0;  // field width of the bit-packed form; 0 elsewhere
    int32_t xMin = 0;
    int32_t xMax = 0;
    int32_t yMin = 0;
    int32_t yMax = 0;
  };

  // Maps a point in pixels: x' = x·scaleX + y·rotateSkew1 + tx, y' = x·rotateSkew0 + y·scaleY + ty,
  // with the translation converted from twips.
  struct Matrix {
    bool hasScale = false;
    uint8_t scaleBits = 0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    bool hasRotate = false;
    uint8_t rotateBits = 0;
    double rotateSkew0 = 0.0;
    double rotateSkew1 = 0.0;
    uint8_t translateBits = 0;
    int32_t translateX = 0;
    int32_t translateY = 0;
  };

  // Terms in the order red, green, blue, alpha; multiply terms are 8.8 fixed
  // point (256 = 1.0).
  struct ColorTransform {
    bool hasAddTerms = false;
    bool hasMultTerms = false;
    uint8_t bits = 0;
    int16_t multTerms[4] = {0, 0, 0, 0};
    int16_t addTerms[4] = {0, 0, 0, 0};
  };

  enum : uint32_t { kGotoFrameAction = 0x81 };
  struct Action {
    uint32_t code = 0;
    uint16_t argument = 0;  // for a go-to, the zero-based frame index
  };

  enum RecordType : uint32_t { kPlace = 0, kRemove = 1, kActions = 2 };
  // One display-list change of a frame.
  struct FrameRecord {
    uint32_t type = kRemove;
    uint16_t characterId = 0xFFFF;
    uint16_t depth = 0;
    bool hasClipActions = false;
    bool hasClipDepth = false;
    bool hasName = false;
    bool hasRatio = false;
    bool hasColorTransform = false;
    bool hasMatrix = false;
    bool hasCharacter = false;
    bool move = false;
    bool hasBlendMode = false;
    Matrix matrix;
    ColorTransform colorTransform;
    uint16_t ratio = 0;
    std::string name;
    uint16_t clipDepth = 0;
    std::vector<Action> actions;
    uint8_t blendMode = 0;  // the SWF blend-mode number
  };

  struct Frame {
    std::string label;  // empty when the frame has none
    std::vector<FrameRecord> records;
    void clear() {
      label.clear();
      records.clear();
    }
  };

  enum Kind : uint32_t { kBitmap = 0, kShape = 1, kSprite = 2 };

  // The base of every character and, with kind 0, the bitmap itself.
  class Character {
   public:
    Character(uint32_t kind, uint16_t width, uint16_t height) : kind(kind), width(width), height(height) {}
    virtual ~Character() = default;
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

    uint32_t kind;
    uint16_t width;
    uint16_t height;
  };

  // One bitmap stretched over a rectangle in the shape's own coordinates.
  class Shape : public Character {
   public:
    Shape(uint32_t kind, const Rect& bounds, uint16_t bitmapId);
    Rect bounds;
    uint16_t bitmapId;
  };

  // A nested timeline.
  class Sprite : public Character {
   public:
    Sprite() : Character(kSprite, 0, 0) {}
    std::vector<Frame> frames;
  };

  using CharacterList = std::vector<Character*>;

  SWFData() = default;
  virtual ~SWFData();
  SWFData(const SWFData&) = delete;
  SWFData& operator=(const SWFData&) = delete;

  // A copy of the list stored for id (empty when no block defined it).
  CharacterList getCharacters(uint16_t id) const;
  // The stored list itself, without the copy (empty when no block defined id).
  const CharacterList& characterList(uint16_t id) const;
  Rect getStageRect() const { return m_stageRect; }
  float getFrameRate() const { return m_frameRate; }
  int32_t getVersion() const { return m_version; }
  int32_t getFrameCount() const { return static_cast<int32_t>(m_frames.size()); }
  // The caller guarantees index < getFrameCount().
  const Frame& getFrame(uint32_t index) const { return m_frames[index]; }
  // Index of the first root frame labelled exactly so; -1 when none.
  int32_t getFrameIdxByName(const char* label) const;
  // Every bitmap character's id, ascending, once per bitmap in its list.
  std::vector<uint16_t> getBitmapIds() const;
  uint32_t& getReserved() { return m_reserved; }
  const uint32_t& getReserved() const { return m_reserved; }

  // Filling (the loader): the list for id replaces any earlier one and is
  // owned from then on.
  void setCharacters(uint16_t id, CharacterList characters);
  void setReserved(uint32_t reserved) { m_reserved = reserved; }
  std::vector<Frame>& frames() { return m_frames; }
  void setStageRect(const Rect& rect) { m_stageRect = rect; }
  void setFrameRate(float frameRate) { m_frameRate = frameRate; }
  void setVersion(int32_t version) { m_version = version; }

 private:
  static void deleteAll(CharacterList& characters);

  std::map<uint16_t, CharacterList> m_characters;
  uint32_t m_reserved = 0;
  std::vector<Frame> m_frames;
  Rect m_stageRect;
  float m_frameRate = 0.f;
  int32_t m_version = 1;
};
