// Window tests share the one window the platform layer opens; each fixture
// sizes it for its pictures and hands it to the director. The design area is
// made the frame again (scale 1): a design resolution another test set would
// otherwise stay and scale this test's drawing and clipping.
#pragma once

#include "CCDirector.h"
#include "CCEGLView.h"

// The shared view sized width x height and handed to the director, or null
// when no window could be opened.
inline cocos2d::CCEGLView* useSharedWindow(float width, float height) {
    cocos2d::CCEGLView* view = cocos2d::CCEGLView::sharedOpenGLView();
    if (view != nullptr) {
        view->setFrameSize(width, height);
        view->setDesignResolutionSize(width, height, cocos2d::kResolutionExactFit);
        cocos2d::CCDirector::sharedDirector()->setOpenGLView(view);
    }
    return view;
}
