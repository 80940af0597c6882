// The native side of the scripts' application, window and frame functions.
// Each is a thin step into the part of the program that owns the state: the
// launch parameters, the window, the director's frame gate and module
// switch, the network dispatch and the game log.
#pragma once

#include <string>

#include "tolua_fix.h"

const char* platformLua();
std::string getStartupParamsLua();
// nil reads as the empty string.
void setWin32SizeByModuleLua(const char* module);
// "" returns to the start module; any other name must be a plain folder
// name, else the request is logged and dropped.
void switchGameLua(const char* module);
void setFrameSkippingLua(bool on);
void setRedrawThisFrameLua(bool on);
void setHandleOneMsgInOneFrameLua(bool on);
void setAnimationIntervalLua(float seconds);
void logLua(const char* text);
// Ends the process through a real access fault, so the crash handler reports it.
void crashLua();
