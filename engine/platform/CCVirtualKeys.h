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

// The word parameter of a Windows mouse message, which the window's mouse
// handling tests: the MK_* flags of the mouse buttons held and of the Shift
// and Ctrl keys.
const unsigned int kMouseWordLeftButton = 0x0001;    // MK_LBUTTON
const unsigned int kMouseWordRightButton = 0x0002;   // MK_RBUTTON
const unsigned int kMouseWordShift = 0x0004;         // MK_SHIFT
const unsigned int kMouseWordControl = 0x0008;       // MK_CONTROL
const unsigned int kMouseWordMiddleButton = 0x0010;  // MK_MBUTTON
const unsigned int kMouseWordX1Button = 0x0020;      // MK_XBUTTON1
const unsigned int kMouseWordX2Button = 0x0040;      // MK_XBUTTON2

// The word for the buttons held (SDL_BUTTON masks) and the key modifiers (KMOD_*).
unsigned int mouseWordParameter(Uint32 sdlButtons, Uint16 mod);

}  // namespace cocos2d
