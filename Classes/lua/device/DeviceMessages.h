// Events of the application and the window for the scripts: device
// messages ("enterbg", "enterfg", "close", ...), key strokes and injected
// pointer events.
#pragma once

#include <string>

#include "tolua_fix.h"

class LuaHandlerSlot;

LuaHandlerSlot& deviceMessageHandlerSlot();

// Calls the scripts' device-message handler with the text; it stays armed.
// Nothing without a handler.
void sendDeviceMsg(const std::string& message);

void setDeviceMsgHandlerLua(LUA_FUNCTION handler);
void sendDeviceMsgLua(const char* message);
void setKeyStrokeHandlerLua(LUA_FUNCTION handler);
// One pointer event into the game view, in the view's frame pixels:
// "begin", "move", "end", "cancel", "hover", "rbdown", "rbmoved", "rbup"
// (exactly so); any other type does nothing.
void qvEmulateTouchLua(const char* type, int id, float x, float y);
void qvExcuteCmdLua(const char* command, const char* argument);
