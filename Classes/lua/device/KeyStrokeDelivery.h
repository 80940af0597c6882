// Key strokes for the scripts: every key press and release of the game
// window reaches the handler that the scripts register (setKeyStrokeHandler)
// as (down, virtual-key code), before the window's own key handling.
#pragma once

class LuaHandlerSlot;

// The process-wide slot of the scripts' key-stroke handler.
LuaHandlerSlot& keyStrokeHandlerSlot();

// Calls the handler with (down, keyCode) on the main thread; nothing when the
// slot is empty or belongs to a Lua state that is gone.
void dispatchKeyStroke(bool down, int keyCode);
