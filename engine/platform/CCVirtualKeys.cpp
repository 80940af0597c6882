// SDL key codes to Windows virtual-key codes.
#include "CCVirtualKeys.h"

#include <SDL_mouse.h>

namespace cocos2d {

namespace {

// Turns SDL input into the numbers Windows would report, through pure functions that keep no state
// between calls. A key is tried against the arithmetic ranges first, then the keypad helpers,
// which choose by num-lock, and last a linear search of the pair table; 0 means no match.
// System-key detection and the mouse word are separate calls that work straight from the SDL
// values.
struct KeyPair {
    SDL_Keycode sym;
    int vk;
};

// Keys whose codes follow no range rule.
const KeyPair kNamedKeys[] = {
    {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09},       {SDLK_CLEAR, 0x0C},      {SDLK_RETURN, 0x0D},
    {SDLK_LSHIFT, 0x10},    {SDLK_RSHIFT, 0x10},    {SDLK_LCTRL, 0x11},      {SDLK_RCTRL, 0x11},
    {SDLK_LALT, 0x12},      {SDLK_RALT, 0x12},      {SDLK_PAUSE, 0x13},      {SDLK_CAPSLOCK, 0x14},
    {SDLK_ESCAPE, 0x1B},    {SDLK_SPACE, 0x20},     {SDLK_PAGEUP, 0x21},     {SDLK_PAGEDOWN, 0x22},
    {SDLK_END, 0x23},       {SDLK_HOME, 0x24},      {SDLK_LEFT, 0x25},       {SDLK_UP, 0x26},
    {SDLK_RIGHT, 0x27},     {SDLK_DOWN, 0x28},      {SDLK_PRINTSCREEN, 0x2C}, {SDLK_INSERT, 0x2D},
    {SDLK_DELETE, 0x2E},    {SDLK_LGUI, 0x5B},      {SDLK_RGUI, 0x5C},       {SDLK_APPLICATION, 0x5D},
    {SDLK_KP_MULTIPLY, 0x6A}, {SDLK_KP_PLUS, 0x6B}, {SDLK_KP_MINUS, 0x6D},   {SDLK_KP_DIVIDE, 0x6F},
    {SDLK_KP_ENTER, 0x0D},  {SDLK_NUMLOCKCLEAR, 0x90}, {SDLK_SCROLLLOCK, 0x91},
    {SDLK_SEMICOLON, 0xBA}, {SDLK_EQUALS, 0xBB},    {SDLK_COMMA, 0xBC},      {SDLK_MINUS, 0xBD},
    {SDLK_PERIOD, 0xBE},    {SDLK_SLASH, 0xBF},     {SDLK_BACKQUOTE, 0xC0},  {SDLK_LEFTBRACKET, 0xDB},
    {SDLK_BACKSLASH, 0xDC}, {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE},
};

// Keypad keys with num-lock off act as the navigation keys printed on them.
int keypadWithoutNumLock(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_KP_0: return 0x2D;       // insert
        case SDLK_KP_1: return 0x23;       // end
        case SDLK_KP_2: return 0x28;       // down
        case SDLK_KP_3: return 0x22;       // page down
        case SDLK_KP_4: return 0x25;       // left
        case SDLK_KP_5: return 0x0C;       // clear
        case SDLK_KP_6: return 0x27;       // right
        case SDLK_KP_7: return 0x24;       // home
        case SDLK_KP_8: return 0x26;       // up
        case SDLK_KP_9: return 0x21;       // page up
        case SDLK_KP_PERIOD: return 0x2E;  // delete
        default: return 0;
    }
}

// SDL orders the keypad 1 to 9 and then 0, while the Windows codes start at 0, so zero needs its
// own line. Keypad 5 gives 0x61 + 4 = 0x65.
int keypadWithNumLock(SDL_Keycode sym) {
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return 0x61 + static_cast<int>(sym - SDLK_KP_1);
    if (sym == SDLK_KP_0) return 0x60;
    if (sym == SDLK_KP_PERIOD) return 0x6E;
    return 0;
}

}  // namespace

int virtualKeyFromSDL(SDL_Keycode sym, Uint16 mod) {
    // SDL letter codes are lowercase ASCII and the Windows ones uppercase: SDLK_c gives 'A' + 2 =
    // 0x43.
    if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + static_cast<int>(sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + static_cast<int>(sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return 0x70 + static_cast<int>(sym - SDLK_F1);
    // SDL's codes for F13 onwards do not follow F12 directly, so one range over F1 to F24 would
    // give wrong results. The results do join up: F12 is 0x7B, F13 is 0x7C.
    if (sym >= SDLK_F13 && sym <= SDLK_F24) return 0x7C + static_cast<int>(sym - SDLK_F13);
    // KP_0 is the upper bound because it comes after KP_9 in SDL. Keypad Enter and the operators
    // ignore num-lock and fall through to the table.
    if ((sym >= SDLK_KP_1 && sym <= SDLK_KP_0) || sym == SDLK_KP_PERIOD) {
        return (mod & KMOD_NUM) ? keypadWithNumLock(sym) : keypadWithoutNumLock(sym);
    }
    for (const KeyPair& pair : kNamedKeys) {
        if (pair.sym == sym) return pair.vk;
    }
    return 0;
}

bool isSystemKey(SDL_Keycode sym, Uint16 mod) {
    // Alt is also tested by key, since the modifier state may no longer include it when the event
    // is its own release.
    return sym == SDLK_LALT || sym == SDLK_RALT || sym == SDLK_F10 || (mod & KMOD_ALT) != 0;
}

unsigned int mouseWordParameter(Uint32 sdlButtons, Uint16 mod) {
    unsigned int word = 0;
    // The bits are mapped one by one because the layouts differ: SDL's right button is mask 4,
    // which is Shift in the Windows word. Right button plus Shift gives 0x0002 | 0x0004 = 0x0006.
    if (sdlButtons & SDL_BUTTON(SDL_BUTTON_LEFT)) word |= kMouseWordLeftButton;
    if (sdlButtons & SDL_BUTTON(SDL_BUTTON_RIGHT)) word |= kMouseWordRightButton;
    if (sdlButtons & SDL_BUTTON(SDL_BUTTON_MIDDLE)) word |= kMouseWordMiddleButton;
    if (sdlButtons & SDL_BUTTON(SDL_BUTTON_X1)) word |= kMouseWordX1Button;
    if (sdlButtons & SDL_BUTTON(SDL_BUTTON_X2)) word |= kMouseWordX2Button;
    if (mod & KMOD_SHIFT) word |= kMouseWordShift;
    if (mod & KMOD_CTRL) word |= kMouseWordControl;
    return word;
}

}  // namespace cocos2d
