// Emboldening of a text outline: every figure grows by a width on all sides
// (holes shrink by as much), with round corners. Overlapping parts merge,
// so the result is filled with the nonzero (winding) rule.
#pragma once

#include "WordArtPath.h"

WordArtPath widenOutline(const WordArtPath& outline, float width);
