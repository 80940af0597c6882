// What an SWF blend-mode number does to a bitmap's blend function: nothing,
// the sprite's own default from its texture again, or a fixed GL pair.
#pragma once

#include <cstdint>

#include "ccTypes.h"

struct SWFBlendChange {
  enum Kind { kNone, kTextureDefault, kFixed } kind = kNone;
  cocos2d::ccBlendFunc func{0, 0};  // source factor first; for kFixed
};

SWFBlendChange blendChangeFor(uint8_t mode);
