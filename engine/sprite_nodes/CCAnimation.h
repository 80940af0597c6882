// An animation: a list of sprite frames, each shown for a number of delay
// units, with the length of one unit in seconds and a loop count. The
// animate action (CCAnimate) plays it on a sprite; the animation cache
// names animations for later use.
#pragma once

#include "CCArray.h"
#include "CCDictionary.h"
#include "CCObject.h"

namespace cocos2d {

class CCSpriteFrame;
class CCTexture2D;
class CCRect;

class CCAnimationFrame : public CCObject {
 public:
  CCAnimationFrame();
  ~CCAnimationFrame() override;
  // userInfo may be null; both are retained.
  bool initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits, CCDictionary* userInfo);
  CCObject* copyWithZone(CCZone* pZone) override;

  CCSpriteFrame* getSpriteFrame() { return m_pSpriteFrame; }
  void setSpriteFrame(CCSpriteFrame* frame);
  float getDelayUnits() const { return m_fDelayUnits; }
  void setDelayUnits(float units) { m_fDelayUnits = units; }
  CCDictionary* getUserInfo() { return m_pUserInfo; }
  void setUserInfo(CCDictionary* userInfo);

 private:
  CCSpriteFrame* m_pSpriteFrame;
  float m_fDelayUnits;
  CCDictionary* m_pUserInfo;
};

class CCAnimation : public CCObject {
 public:
  CCAnimation();
  ~CCAnimation() override;

  static CCAnimation* create();
  // Sprite frames (CCSpriteFrame), one unit each.
  static CCAnimation* createWithSpriteFrames(CCArray* frames, float delay = 0.0f);
  // Animation frames (CCAnimationFrame).
  static CCAnimation* create(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops = 1);
  bool init();
  bool initWithSpriteFrames(CCArray* frames, float delay);
  bool initWithAnimationFrames(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops);
  CCObject* copyWithZone(CCZone* pZone) override;

  void addSpriteFrame(CCSpriteFrame* frame);
  void addSpriteFrameWithFileName(const char* fileName);
  void addSpriteFrameWithTexture(CCTexture2D* texture, const CCRect& rect);

  // Seconds for one play: total delay units x delay per unit.
  float getDuration() const { return m_fTotalDelayUnits * m_fDelayPerUnit; }
  float getTotalDelayUnits() const { return m_fTotalDelayUnits; }
  float getDelayPerUnit() const { return m_fDelayPerUnit; }
  void setDelayPerUnit(float delay) { m_fDelayPerUnit = delay; }
  // The CCAnimationFrame list.
  CCArray* getFrames() { return m_pFrames; }
  void setFrames(CCArray* frames);
  bool getRestoreOriginalFrame() const { return m_bRestoreOriginalFrame; }
  void setRestoreOriginalFrame(bool restore) { m_bRestoreOriginalFrame = restore; }
  unsigned int getLoops() const { return m_uLoops; }
  void setLoops(unsigned int loops) { m_uLoops = loops; }

 private:
  void recountDelayUnits();

  float m_fTotalDelayUnits;
  float m_fDelayPerUnit;
  CCArray* m_pFrames;
  bool m_bRestoreOriginalFrame;
  unsigned int m_uLoops;
};

}  // namespace cocos2d
