// The animation every object of the crowd plays: a generated animation file
// (version 2) of 20 bitmaps cut from one sprite sheet, as a converted SWF
// creature is. The root timeline (30 frames) moves two sprites: a body of 12
// bitmaps (24 frames) and fins of 8 (16 frames), the last fin drawn with the
// additive blend mode as a glow. Every timeline moves all its children on
// every frame and loops; every fourth bitmap carries a colour multiply.
#pragma once

#include <string>

constexpr int kCrowdBitmaps = 20;

// Writes the sheet (its picture and its frame list) into `folder` and
// answers the animation file's bytes, whose images are found there.
std::string writeCrowdAnimation(const std::string& folder);
