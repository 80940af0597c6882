// What the generated bindings of the animation class need beyond tolua++'s
// own code: script numbers reach the player converted without undefined
// casts. Included by that generated unit only.
#pragma once

#include <cmath>
#include <cstdint>

#include "LuaSWFAnimation.h"
#include "tolua_fix.h"

// Rounded to the nearest integer and kept as a byte (its low eight bits).
inline void setBlend(LuaSWFAnimation* self, double value) {
  if (!std::isfinite(value)) value = 0;
  const double rounded = std::fmod(std::round(value), 256.0);
  self->setBlend(static_cast<uint8_t>(static_cast<int>(rounded < 0 ? rounded + 256.0 : rounded)));
}

inline void setSpeed(LuaSWFAnimation* self, double speed) {
  if (!(speed > 0)) return;
  self->setSpeed(speed > 3.0e38 ? 3.0e38f : static_cast<float>(speed));
}

// A negative, huge or non-number index names no frame; a fraction is truncated.
inline void gotoFrame(LuaSWFAnimation* self, double frame, bool reset, bool show) {
  if (!(frame >= 0) || frame >= 4294967296.0) return;
  self->gotoFrame(static_cast<uint32_t>(frame), reset, show);
}
