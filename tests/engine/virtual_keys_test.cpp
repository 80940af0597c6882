// The SDL-to-Windows key table: the codes scripts compare against.
#include <gtest/gtest.h>

#include <SDL_keyboard.h>

#include "CCVirtualKeys.h"

using namespace cocos2d;

// The expected codes are written as plain numbers, so a changed table entry cannot change the
// expectation with it. Left and right Shift or Ctrl share one code, keypad Enter equals Return,
// and a key without an entry, here mute, gives 0.
TEST(VirtualKeys, GoldenCodes) {
    struct Case {
        SDL_Keycode sym;
        // Matters for the keypad: with num lock on, the period key gives 0x6E, and without it
        // 0x2E, the code of Delete. Shift leaves a letter's code alone, so z gives 0x5A either
        // way.
        Uint16 mod;
        int vk;
    } cases[] = {
        {SDLK_a, 0, 0x41},          {SDLK_z, KMOD_SHIFT, 0x5A}, {SDLK_0, 0, 0x30},
        {SDLK_9, 0, 0x39},          {SDLK_F1, 0, 0x70},         {SDLK_F12, 0, 0x7B},
        {SDLK_F13, 0, 0x7C},        {SDLK_BACKSPACE, 0, 0x08},  {SDLK_TAB, 0, 0x09},
        {SDLK_RETURN, 0, 0x0D},     {SDLK_KP_ENTER, 0, 0x0D},   {SDLK_LSHIFT, 0, 0x10},
        {SDLK_RSHIFT, 0, 0x10},     {SDLK_LCTRL, 0, 0x11},      {SDLK_RCTRL, 0, 0x11},
        {SDLK_ESCAPE, 0, 0x1B},     {SDLK_SPACE, 0, 0x20},      {SDLK_PAGEUP, 0, 0x21},
        {SDLK_PAGEDOWN, 0, 0x22},   {SDLK_END, 0, 0x23},        {SDLK_HOME, 0, 0x24},
        {SDLK_LEFT, 0, 0x25},       {SDLK_UP, 0, 0x26},         {SDLK_RIGHT, 0, 0x27},
        {SDLK_DOWN, 0, 0x28},       {SDLK_INSERT, 0, 0x2D},     {SDLK_DELETE, 0, 0x2E},
        {SDLK_KP_0, KMOD_NUM, 0x60}, {SDLK_KP_9, KMOD_NUM, 0x69}, {SDLK_KP_PERIOD, KMOD_NUM, 0x6E},
        {SDLK_KP_8, 0, 0x26},       {SDLK_KP_PERIOD, 0, 0x2E},  {SDLK_KP_MULTIPLY, 0, 0x6A},
        {SDLK_KP_PLUS, 0, 0x6B},    {SDLK_KP_MINUS, 0, 0x6D},   {SDLK_KP_DIVIDE, 0, 0x6F},
        {SDLK_SEMICOLON, 0, 0xBA},  {SDLK_EQUALS, 0, 0xBB},     {SDLK_COMMA, 0, 0xBC},
        {SDLK_MINUS, 0, 0xBD},      {SDLK_PERIOD, 0, 0xBE},     {SDLK_SLASH, 0, 0xBF},
        {SDLK_BACKQUOTE, 0, 0xC0},  {SDLK_LEFTBRACKET, 0, 0xDB}, {SDLK_BACKSLASH, 0, 0xDC},
        {SDLK_RIGHTBRACKET, 0, 0xDD}, {SDLK_QUOTE, 0, 0xDE},    {SDLK_CAPSLOCK, 0, 0x14},
        {SDLK_PAUSE, 0, 0x13},      {SDLK_LGUI, 0, 0x5B},       {SDLK_APPLICATION, 0, 0x5D},
        {SDLK_MUTE, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(virtualKeyFromSDL(c.sym, c.mod), c.vk) << SDL_GetKeyName(c.sym);
    }
}

// Follows the Windows split between ordinary and system key messages: Alt itself, F10, and a key
// pressed while Alt is held count as system keys. Ctrl and Shift do not have that effect.
TEST(VirtualKeys, AltAndF10AreSystemKeys) {
    EXPECT_TRUE(isSystemKey(SDLK_LALT, 0));
    EXPECT_TRUE(isSystemKey(SDLK_F10, 0));
    EXPECT_TRUE(isSystemKey(SDLK_a, KMOD_LALT));
    EXPECT_FALSE(isSystemKey(SDLK_a, KMOD_LCTRL));
    EXPECT_FALSE(isSystemKey(SDLK_F2, KMOD_SHIFT));
}
