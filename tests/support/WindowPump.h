// Waits in window tests for something the window system delivers.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "CCEGLView.h"

// Pumps the window's events until done() or the time limit; false when the
// limit came first.
inline bool pumpWindowUntil(cocos2d::CCEGLView* view, const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        view->pollEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
