// A sprite that feeds two extra uniforms to whatever shader program the
// scripts give it: c_center, a point the scripts set, and c_resolution, the
// window size in points when the program was set. The values are handed to
// the program after the sprite has drawn, so each frame draws with the
// values of the frame before (the first frame with the program's initial
// ones), and a new centre shows one drawn frame later.
#pragma once

#include "CCSprite.h"

namespace cocos2d {
class CCGLProgram;
class CCSpriteFrame;
class CCTexture2D;
}  // namespace cocos2d

class SpecialSprite : public cocos2d::CCSprite {
 public:
  // Each runs the sprite initialiser of the same arguments and gives an
  // autoreleased sprite, or null when that fails.
  static SpecialSprite* create();
  static SpecialSprite* create(const char* fileName);
  static SpecialSprite* create(const char* fileName, const cocos2d::CCRect& rect);
  static SpecialSprite* createWithTexture(cocos2d::CCTexture2D* texture);
  static SpecialSprite* createWithTexture(cocos2d::CCTexture2D* texture, const cocos2d::CCRect& rect);
  static SpecialSprite* createWithSpriteFrame(cocos2d::CCSpriteFrame* frame);
  static SpecialSprite* createWithSpriteFrameName(const char* frameName);

  ~SpecialSprite() override;

  // Does not by itself ask for a redraw.
  void setCenterPos(float x, float y);
  float getCenterX() const { return m_centerX; }
  float getCenterY() const { return m_centerY; }

  // Looks the two uniforms up in the program and takes the window size as
  // the resolution; a null program sets nothing afterwards.
  void setShaderProgram(cocos2d::CCGLProgram* program) override;
  void draw() override;

 private:
  float m_centerX = 0;
  float m_centerY = 0;
  float m_resolutionWidth = 0;
  float m_resolutionHeight = 0;
  int m_centerLocation = -1;
  int m_resolutionLocation = -1;
  bool m_ready = false;
};
