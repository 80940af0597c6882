// The animation player: a sprite node that plays one SWFData, the root
// timeline at the animation's frame rate and every nested sprite timeline
// with it, each bitmap as one textured quad whose four corners are computed
// directly from the SWF matrices of the chain above it (no engine transform
// carries animation geometry). Colour transforms and blend modes are applied
// per bitmap the same way. Main thread only.
//
// Bitmaps come from a texture provider, asked for a sprite frame by bitmap
// id; the file loader is one. Guards beyond the plain timeline rules: at
// most kMaxFramesPerUpdate frames per update, no time for an interval that
// is not a positive finite number, sprites nested at most kMaxNesting deep
// and never inside themselves, a bounded number of instances made per
// advance, and a malformed shape record dropped on its own (logged) instead
// of an exception leaving the player.
#pragma once

#include <cstdint>

#include "CCSprite.h"

class SWFData;

namespace cocos2d {
class CCSpriteFrame;
}

class SWFAnimation : public cocos2d::CCSprite {
 public:
  // Where bitmaps come from: the sprite frame for a bitmap id, or null.
  class TextureProvider {
   public:
    virtual cocos2d::CCSpriteFrame* getSpriteFrame(uint16_t id) = 0;
    virtual ~TextureProvider() = default;
  };

  // (frame reached, number of root frames, the animation, user data).
  using FrameCallback = void (*)(int32_t currentFrame, int32_t frameCount, SWFAnimation* animation, void* userData);

  static constexpr int kMaxFramesPerUpdate = 120;
  static constexpr int kMaxNesting = 32;
  static constexpr int kMaxInstancesPerAdvance = 20000;

  struct Impl;

  // Autoreleased, initialised and playing; data and provider stay the caller's.
  static SWFAnimation* create(SWFData* data, TextureProvider* provider);
  // Loads the bytes (images from the current folder); owns what it loads.
  static SWFAnimation* createWithBytes(const uint8_t* bytes, uint32_t size);

  SWFAnimation();
  ~SWFAnimation() override;

  void update(float dt) override;
  void cleanup() override;
  void setFlipX(bool flip) override;
  void setFlipY(bool flip) override;
  void setColor(const cocos2d::ccColor3B& color) override;
  void setOpacity(GLubyte opacity) override;

  // Builds the root and shows frame 0; with autoPlay the scheduled update
  // starts. Data must be set first; without a provider no bitmap shows.
  virtual bool initWithData(bool autoPlay);
  virtual void setData(SWFData* data, bool owns);
  virtual void setTextureProvider(TextureProvider* provider, bool owns);

  // Makes `frame` the next root frame (ignored at or beyond the frame
  // count); reset empties the display list first, show steps at once.
  void gotoFrame(uint32_t frame, bool reset, bool show);
  int32_t getFrameIdxByName(const char* label);
  void setBlend(uint8_t mode);
  // Interval = (1 / frame rate) / speed for a speed above 0; else nothing.
  void setSpeed(float speed);
  void setLoopPlay(bool loop);
  void pause();
  void resume();
  void setFrameCallback(FrameCallback callback, void* userData);

  SWFData* getData();
  TextureProvider* getTextureProvider();

 private:
  Impl* impl;
};
