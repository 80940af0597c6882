// A sprite-frame cache of one animation's own, apart from the engine's
// shared cache, so that two animations never see each other's frames (their
// textures are still shared through the texture cache). It adds nothing to
// the engine cache but a public constructor.
#pragma once

#include "CCSpriteFrameCache.h"

class OwnSpriteFrameCache : public cocos2d::CCSpriteFrameCache {
 public:
  OwnSpriteFrameCache() = default;
  ~OwnSpriteFrameCache() override = default;
};
