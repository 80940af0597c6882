// The per-socket dispatcher that the frame update drives: each frame it hands
// the socket's queued events to the owner within the frame budget.
#pragma once

#include "Queue/SocketEventDispatcher.h"

class CPublicMsgHandler : public SocketEventDispatcher {
public:
    CPublicMsgHandler() = default;

    // The per-frame update; dt is the frame time in seconds.
    void update(float dt) { dispatchFrame(dt); }
};
