// The per-socket dispatcher that the engine drives: a node that is never
// added to a scene but enters by itself and schedules its per-frame update,
// in which it hands the socket's queued events to the owner within the frame
// budget (or one per frame while the scripts ask for that).
#pragma once

#include "CCNode.h"
#include "SocketEventDispatcher.h"

class CPublicMsgHandler : public cocos2d::CCNode, public SocketEventDispatcher {
public:
    CPublicMsgHandler();
    explicit CPublicMsgHandler(MillisecondClock clock);
    ~CPublicMsgHandler() override;

    // The frame update; dt is the frame time in seconds.
    void update(float dt) override;

private:
    void startReceivingFrames();
};
