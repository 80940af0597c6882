// Keeps the frame gate drawing while it runs: on every step it raises the
// redraw countdown, so frames are drawn although nothing visible changed
// (the window's content may have been lost while it was hidden).
#pragma once

#include "CCActionInterval.h"

class RedrawAction : public cocos2d::CCActionInterval {
 public:
    static RedrawAction* create(float duration);
    void update(float time) override;
};

// Runs a RedrawAction of that many seconds on the running scene; nothing
// without a running scene.
void redrawRunningSceneFor(float seconds);
