// Full-window video for the scripts, through libmpv embedded in the game
// window. While a video plays the running scene is hidden and the director's
// animation stopped; when it ends (or cannot be played) the scene comes back
// and the script's function is called once.
#pragma once

#include "tolua_fix.h"

// mode 0 fits the video inside the window keeping its aspect (bars on two
// sides), 1 fills the window keeping the aspect (what overflows is cut), 2
// stretches it. The path is handed to libmpv as one argument. A second call
// while a video plays replaces that one: its function is never called. When
// the video cannot be played, the function is called before this returns.
void playVideoLua(const char* path, LUA_FUNCTION handler, int mode = 0);

// Whether a playback is showing (for the run loop's owner and tests).
bool isVideoPlaying();
