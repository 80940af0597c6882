// Shared set-up of the player tests on the real OpenGL context (sprites need
// the engine's shader programs): the window, a texture provider that serves
// every bitmap id from one small white texture, animations built from the
// test writer's bytes, and a text of what the display list shows.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "SWFAnimation.h"
#include "SWFData.h"

namespace cocos2d {
class CCTexture2D;
class CCSpriteFrame;
}  // namespace cocos2d

// Opens the shared window once (160 x 120) and readies a 2D projection.
void openTestWindow();

// A frame for every id in `ids`, all of one 2 x 2 white texture.
class WhiteFrameProvider : public SWFAnimation::TextureProvider {
 public:
  explicit WhiteFrameProvider(std::set<uint16_t> ids);
  ~WhiteFrameProvider() override;
  cocos2d::CCSpriteFrame* getSpriteFrame(uint16_t id) override;
  int requests = 0;

 private:
  std::set<uint16_t> m_ids;
  cocos2d::CCTexture2D* m_texture;
  cocos2d::CCSpriteFrame* m_frame;
};

// Loads the bytes into a new SWFData (owned by the returned animation,
// with the provider, which it owns too); initialised, not playing.
SWFAnimation* makeAnimation(const std::string& fileBytes, SWFAnimation::TextureProvider* provider);

// One line per bitmap instance in drawing order: the bitmap id, its quad
// corners (top-left and bottom-right, rounded), its colour and opacity as
// shown, and its blend pair when not the default one.
std::string describeBitmaps(SWFAnimation* animation);
