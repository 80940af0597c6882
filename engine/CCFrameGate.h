// The frame gate's process-wide state: whether something visible changed
// since the last pass (the redraw flag), whether passes without a change may
// skip drawing, how many further passes draw anyway, and a request to run a
// pass at once. Engine setters raise the redraw flag; the director's gate
// reads and clears it. Main thread only, so plain variables.
#pragma once

namespace cocos2d {

extern bool s_bRedrawThisFrame;  // initially true: the first pass draws
extern bool s_bFrameSkipping;    // initially true
extern int s_nRedrawFrames;      // initially 3
extern bool s_bForceRedraw;      // initially false

}  // namespace cocos2d
