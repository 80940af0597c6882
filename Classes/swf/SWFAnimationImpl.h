// The player's private state and its display list. The display list is a
// tree of SpriteInstance nodes (engine sprites): the root timeline, one per
// placed sprite character (playing its own timeline), one per bitmap quad,
// and a container where one id stands for several characters. Every
// instance sits at (0, 0) with anchor (0, 0), so all of them share the
// animation's coordinates; geometry is computed per bitmap instead.
#pragma once

#include <cstdint>
#include <map>

#include "CCSprite.h"
#include "SWFAnimation.h"
#include "SWFData.h"

struct SWFAnimation::Impl {
  class SpriteInstance;

  explicit Impl(SWFAnimation* owner) : owner(owner) {}

  // One advance of the root with the per-advance guards reset.
  void advanceRoot();
  // The frame callback, if set, with the root's frame and the frame count.
  void notifyFrame();

  SWFAnimation* owner;
  SWFData* data = nullptr;
  float elapsed = 0.f;  // -1: timing starts at the next update
  float interval = 1.f / 60.f;
  TextureProvider* provider = nullptr;
  bool ownsProvider = false;
  bool ownsData = false;
  SpriteInstance* root = nullptr;
  FrameCallback frameCallback = nullptr;
  void* userData = nullptr;

  // Whether the player's own scheduled update is on (off after pause, a
  // stop at the end, or the node's cleanup), so an update loop can tell
  // that a frame callback stopped it.
  bool updateOn = false;
  int instancesMadeThisAdvance = 0;
};

class SWFAnimation::Impl::SpriteInstance : public cocos2d::CCSprite {
 public:
  // Autoreleased, anchor (0, 0): an empty instance, or a bitmap showing the frame.
  static SpriteInstance* createEmpty(Impl* impl);
  static SpriteInstance* createBitmap(Impl* impl, cocos2d::CCSpriteFrame* frame);

  ~SpriteInstance() override;

  // Keep `children` in step with the engine's child list.
  void addChild(cocos2d::CCNode* child, int zOrder, int tag) override;
  using cocos2d::CCSprite::addChild;
  void removeChild(cocos2d::CCNode* child, bool cleanup) override;
  using cocos2d::CCSprite::removeChild;
  // Colour and opacity given from above, passed to the child instances.
  void setColor(const cocos2d::ccColor3B& color) override;
  void setOpacity(GLubyte opacity) override;

  // Steps this timeline, then every child in ascending depth, then lays
  // out this bitmap.
  void advance();
  void clearDisplayList();
  void reset();
  // Recomputes this bitmap's corners, colour and blend from the chain above.
  void layout();

  Impl* impl;
  bool isRoot = false;
  uint16_t characterId = 0;
  uint16_t bitmapId = 0;
  uint32_t kind = SWFData::kSprite;
  bool hasMatrix = false;
  SWFData::Matrix matrix;
  SWFData::Rect bounds;
  bool hasColorTransform = false;
  SWFData::ColorTransform colorTransform;
  uint8_t blendMode = 0;
  std::map<uint16_t, SpriteInstance*> children;  // by depth; no references held
  int32_t currentFrame = -1;
  int32_t targetFrame = -1;
  cocos2d::ccColor3B baseColor{255, 255, 255};
  GLubyte baseOpacity = 255;
  cocos2d::ccColor3B shownColor{255, 255, 255};
  int32_t alphaMultiplier = 256;
  bool loop = true;
  bool paused = false;
  // The timeline this instance plays (the first character of its id's list
  // when that is a sprite), found once when it is made.
  const SWFData::Sprite* timeline = nullptr;

  // The instance this one is a child of; null when its parent is not an
  // instance (the root's is the animation) or it has none.
  SpriteInstance* parentInstance() const;

 private:
  explicit SpriteInstance(Impl* impl);

  const SWFData::Frame* nextFrame();
  void applyFrame(const SWFData::Frame& frame);
  void applyRecord(const SWFData::FrameRecord& record);
  void placeCharacter(const SWFData::FrameRecord& record);
  // The instance that shows character `id` here, or null.
  SpriteInstance* createInstance(uint16_t id);
  bool mayNestSprite(uint16_t id);
  void takeLookFrom(const SpriteInstance* parent);
  void applyColorTransform(const SWFData::ColorTransform& cx);
  void applyBlendMode(uint8_t mode);

  // Set when this instance was added to an instance; checked against the
  // engine's parent before use, so a removal that bypassed removeChild
  // cannot leave it pointing anywhere.
  SpriteInstance* m_parentInstance = nullptr;
};
