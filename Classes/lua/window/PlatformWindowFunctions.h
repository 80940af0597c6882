// The native side of the platform package's window functions: hot keys,
// the game window's size, position and show state, a forced frame, the font
// test and the pause, plus the hit-test handler the scripts may store.
#pragma once

#include "CCGeometry.h"
#include "tolua_fix.h"

namespace cocos2d {
class CCEGLView;
}
// The game window's view: the one the director draws into (null before
// start-up attaches it, so no call here ever opens a window of its own).
cocos2d::CCEGLView* gameView();

void setHotKeyCallbackLua(LUA_FUNCTION handler);
void registerHotKeyLua(int id, int modifiers, int virtualKey);
void unregisterHotKeyLua(int id);
// Hands a hot key to the scripts' handler (id, lParam); the view's hot-key hook.
int dispatchHotKey(unsigned int message, unsigned int wParam, int lParam, bool* processed);

// Fits the client size to the screen, applies it and, unless x or y is -1,
// moves the window's corner there. Answers the client size afterwards.
cocos2d::CCSize setPreferredWinSizeLua(int width, int height, int x, int y);
void setRoundRectLua(int width, int height);
void setWindowRectsLua(lua_Object rects, int count);
void setCaptionHeightLua(int height);
void setHitTestFuncLua(LUA_FUNCTION handler);
// -1 outside the client area or without a handler, else the handler's answer
// for the point in scene coordinates.
int hitTestLua(int x, int y);
void redrawNowLua();
// A Windows show command (SW_*).
void showWindowLua(int command);
bool hasFontLua(const char* family);
bool isGdiImplLua();
// Blocks the main thread for the whole time given; nothing for 0 or less.
void sleepLua(int milliseconds);
// The wait sleepLua blocks with (SDL_Delay unless replaced; null restores it).
typedef void (*SleepWait)(unsigned int milliseconds);
void setSleepWaitForTesting(SleepWait wait);
