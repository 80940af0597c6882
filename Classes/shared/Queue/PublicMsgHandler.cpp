// Entering by hand is what makes the scheduler call update although the node
// has no parent: a node that is not running is scheduled paused.
#include "PublicMsgHandler.h"

CPublicMsgHandler::CPublicMsgHandler() {
    startReceivingFrames();
}

CPublicMsgHandler::CPublicMsgHandler(MillisecondClock clock) : SocketEventDispatcher(std::move(clock)) {
    startReceivingFrames();
}

void CPublicMsgHandler::startReceivingFrames() {
    init();
    onEnter();
    onEnterTransitionDidFinish();
    scheduleUpdate();
}

CPublicMsgHandler::~CPublicMsgHandler() {
    unscheduleUpdate();
}

void CPublicMsgHandler::update(float dt) {
    dispatchFrame(dt);
}
