// Character outlines from an installed font family, through pango and
// cairo. Main thread only.
#pragma once

#include <string>

#include "WordArtPath.h"

// A font family as the text-art renderer takes it: the name pango looks up
// (the program's font aliases apply).
struct WordArtFontFamily {
  std::string name;
};

// Font style bits.
enum WordArtFontStyle { kWordArtBold = 1, kWordArtItalic = 2 };

// Adds the outline of one character at em size `emSize` pixels, its line
// box starting at x and centred in the layout height. Nothing is added
// for a character without ink or a size that is not positive.
void addCharacterOutline(const WordArtFontFamily& family, int style, float emSize, char32_t c, float x,
                         float layoutHeight, WordArtPath& path);
