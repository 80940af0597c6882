// The process-wide table of animations by name. Purging drops the table
// (and the animations no one else holds); the next use makes a new one.
#pragma once

#include <map>
#include <string>

#include "CCObject.h"

namespace cocos2d {

class CCAnimation;

class CCAnimationCache : public CCObject {
 public:
  static CCAnimationCache* sharedAnimationCache();
  static void purgeSharedAnimationCache();
  ~CCAnimationCache() override;
  bool init() { return true; }

  // Keeps the animation (retained) under the name, replacing any before it.
  void addAnimation(CCAnimation* animation, const char* name);
  void removeAnimationByName(const char* name);
  // The animation of that name, or null.
  CCAnimation* animationByName(const char* name);

 private:
  CCAnimationCache() = default;
  std::map<std::string, CCAnimation*> m_animations;
};

}  // namespace cocos2d
