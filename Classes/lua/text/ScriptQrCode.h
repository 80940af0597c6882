// QR codes for the scripts, on libqrencode: as text (two characters per
// module, "##" dark and two spaces light, with a light margin) or as a
// texture in two colours.
#pragma once

#include <string>
#include <vector>

#include "ccTypes.h"

namespace cocos2d {
class CCTexture2D;
}

// The modules of an encoded text, row by row (true: dark); width 0 when the
// text cannot be encoded with those settings.
struct QrModules {
  int width = 0;
  std::vector<bool> dark;
  bool at(int x, int y) const { return dark[static_cast<size_t>(y) * width + x]; }
};

// version 0-40 (0: the smallest that fits), level 0 (L) to 3 (H), hint
// 0 digits, 1 letters and digits, 2 8-bit, 3 Kanji (libqrencode takes only
// the last two for whole texts).
QrModules encodeQr(const char* text, int version, int level, int hint, int caseSensitive);

// The pixel side of the texture for a module size (negative: the side
// wanted, divided among the modules), capped so the side stays within
// maxSide; 0 when a module would be smaller than one pixel or maxSide is not
// positive.
int qrModulePixels(int moduleSize, int codeWidth, int margin, int maxSide);

std::string qrencodeToStringLua(const char* text, int version = 0, int level = 2, int hint = 2,
                                int caseSensitive = 1, int margin = 1);
cocos2d::CCTexture2D* qrencodeToTextureLua(const char* text, int moduleSize, cocos2d::ccColor4B dark,
                                           cocos2d::ccColor4B light, int version = 0, int level = 2, int hint = 2,
                                           int caseSensitive = 1, int margin = 1);
