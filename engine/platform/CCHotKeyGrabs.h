// Global hot keys on X11: a Windows-style registration (id, MOD_* bits,
// virtual-key code) becomes passive key grabs on the root window of the
// game window's display, and a grabbed key press comes back from SDL as a
// window-system event that hotKeyFromEvent turns back into the registration
// (which the view dispatches to its hot-key hook).
#pragma once

struct SDL_Window;
union SDL_Event;

namespace cocos2d {

// Windows modifier bits of a hot-key registration.
enum : unsigned int { kHotKeyModAlt = 1, kHotKeyModControl = 2, kHotKeyModShift = 4, kHotKeyModWin = 8 };

// False when the window is not on X11, the key has no X key code, the same
// combination is registered already, or another client holds the grab.
bool grabHotKey(SDL_Window* window, int id, unsigned int modifiers, unsigned int virtualKey);
// Releases every registration with that id; false when there was none.
bool releaseHotKey(int id);
// When the event is the press of a registered combination: its id, MOD_* bits and virtual key.
bool hotKeyFromEvent(const SDL_Event& event, unsigned int* id, unsigned int* modifiers, unsigned int* virtualKey);

// The X key symbol for a virtual-key code (0 when there is none).
unsigned long keySymForVirtualKey(unsigned int virtualKey);

}  // namespace cocos2d
