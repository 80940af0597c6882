// Storage and start values of the frame-gate state (see CCFrameGate.h).
#include "CCFrameGate.h"

namespace cocos2d {

bool s_bRedrawThisFrame = true;
bool s_bFrameSkipping = true;
int s_nRedrawFrames = 3;
bool s_bForceRedraw = false;

}  // namespace cocos2d
