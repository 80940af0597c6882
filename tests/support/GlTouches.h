// Touches for window tests, placed in GL coordinates (origin bottom left) and
// handed to the engine in window coordinates, as the window system delivers
// them.
#pragma once

#include "CCDirector.h"
#include "CCTouch.h"

// A new touch (id 0) at the point, autoreleased.
inline cocos2d::CCTouch* touchAt(float x, float y) {
    cocos2d::CCTouch* touch = new cocos2d::CCTouch();
    const cocos2d::CCPoint ui = cocos2d::CCDirector::sharedDirector()->convertToUI(cocos2d::CCPoint(x, y));
    touch->setTouchInfo(0, ui.x, ui.y);
    touch->autorelease();
    return touch;
}

// Moves the touch to the point.
inline void moveTo(cocos2d::CCTouch* touch, float x, float y) {
    const cocos2d::CCPoint ui = cocos2d::CCDirector::sharedDirector()->convertToUI(cocos2d::CCPoint(x, y));
    touch->setTouchInfo(0, ui.x, ui.y);
}
