// The orientation a script asked for. This platform's window never turns, so
// the request is only recorded and its handler kept (never called) until the
// program comes back to the foreground or another request replaces it.
#pragma once

#include "tolua_fix.h"

enum { ORIENTATION_LANDSCAPE = 0, ORIENTATION_PORTRAIT = 1 };

// Records the orientation, keeps the handler (releasing the previous one);
// always true.
bool setDeviceOrientationLua(int orientation, LUA_FUNCTION handler);
// -1 until the first request.
int requestedDeviceOrientation();
// The slot that keeps the orientation handler.
class LuaHandlerSlot;
LuaHandlerSlot& orientationHandlerSlot();
// Releases the kept handler when an orientation was requested.
void clearOrientationCallback();
