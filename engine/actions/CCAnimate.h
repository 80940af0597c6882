// Plays an animation on a sprite: the animation's length (times its loops)
// is the action's duration, and each frame shows from its share of the
// time on. When the animation asks for it, the sprite gets back the frame it
// showed before once the action stops.
#pragma once

#include <vector>

#include "CCActionInterval.h"

namespace cocos2d {

class CCAnimation;
class CCSpriteFrame;

class CCAnimate : public CCActionInterval {
 public:
  CCAnimate();
  ~CCAnimate() override;
  static CCAnimate* create(CCAnimation* pAnimation);
  bool initWithAnimation(CCAnimation* pAnimation);

  void startWithTarget(CCNode* pTarget) override;
  void stop() override;
  void update(float t) override;
  CCActionInterval* reverse() override;
  CCObject* copyWithZone(CCZone* pZone) override;

  CCAnimation* getAnimation() { return m_pAnimation; }
  void setAnimation(CCAnimation* animation);

 private:
  std::vector<float> m_splitTimes;  // where each frame starts, as a share of one loop
  int m_nNextFrame;
  CCSpriteFrame* m_pOrigFrame;
  unsigned int m_uExecutedLoops;
  CCAnimation* m_pAnimation;
};

}  // namespace cocos2d
