// NetFrameLoop; see NetFrameLoop.h.
#include "NetFrameLoop.h"

#include <thread>

#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCScheduler.h"

using namespace cocos2d;

// Advances the engine by frames of a nominal 1/60 second; tickUntil tests its condition before
// each one, so a condition already true costs no tick.
void tickOnce() {
    CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
    CCPoolManager::sharedPoolManager()->pop();
}

bool tickUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        tickOnce();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::string peerPattern(size_t offset, size_t length, int seed) {
    std::string bytes(length, '\0');
    // Depends on offset + i alone, so a slice equals that range of the whole: byte 36 is 252 % 251
    // = 1.
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(((offset + i) * 7 + seed) % 251);
    return bytes;
}
