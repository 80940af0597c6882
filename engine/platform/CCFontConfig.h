// Font set-up for text rendering: loads the program's fontconfig alias file
// ("fonts/veldra-fonts.conf" below the resource root), which maps the Chinese
// UI font names the scripts ask for to the installed CJK font. Without the
// file, the same aliases are loaded from a built-in copy. Safe to call more
// than once; only the first call does the work. Call it before the first
// text is rendered (text rendering calls it itself).
#pragma once

namespace cocos2d {

void ccLoadFontAliases();

// The family used when a label names no font.
const char* ccDefaultFontFamily();

}  // namespace cocos2d
