// Drives the engine the way the main loop does, without a window: every
// tick runs the director's scheduler once and drains the autorelease pool.
#pragma once

#include <chrono>
#include <functional>
#include <string>

// Ticks until done() or the time limit; answers done().
bool tickUntil(const std::function<bool()>& done, int timeoutMs = 60000);
void tickOnce();

// The bytes the peer serves for /data?size=N&seed=S.
std::string peerPattern(size_t offset, size_t length, int seed = 0);
