// The scripts were written for Windows and see keys as Windows virtual-key
// codes; SDL reports its own key codes. This is the one translation table.
#pragma once

#include <SDL_keycode.h>

namespace cocos2d {

// The virtual-key code of an SDL key, or 0 for a key Windows has no code for.
// Keypad digits follow the num-lock state as Windows does (digits with it on,
// the navigation keys printed on them with it off).
int virtualKeyFromSDL(SDL_Keycode sym, Uint16 mod);

// Keys that Windows reports as system keys (Alt, F10, or any key with Alt
// held): they never reach the window's ordinary key handling.
bool isSystemKey(SDL_Keycode sym, Uint16 mod);

}  // namespace cocos2d
