// Bezier actions that also turn their node, every frame, to face the
// direction it moves in (a picture facing the positive x axis faces its
// motion). Like the engine's Bezier actions they stack with other motion:
// what other actions move the node shifts the whole curve.
#pragma once

#include "CCActionInterval.h"

class DirectionBezierBy : public cocos2d::CCBezierBy {
 public:
  static DirectionBezierBy* create(float duration, const cocos2d::ccBezierConfig& config);
  ~DirectionBezierBy() override = default;

  void update(float t) override;
  cocos2d::CCObject* copyWithZone(cocos2d::CCZone* pZone) override;
};

class DirectionBezierTo : public DirectionBezierBy {
 public:
  static DirectionBezierTo* create(float duration, const cocos2d::ccBezierConfig& config);
  ~DirectionBezierTo() override = default;

  bool initWithDuration(float duration, const cocos2d::ccBezierConfig& config);
  void startWithTarget(cocos2d::CCNode* pTarget) override;
  cocos2d::CCObject* copyWithZone(cocos2d::CCZone* pZone) override;

 protected:
  // End position, first and second control points in the node's parent space.
  cocos2d::ccBezierConfig m_sToConfig;
};
