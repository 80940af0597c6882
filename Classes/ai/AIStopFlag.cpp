// The stop flag is a relaxed atomic: the loops only need to see it soon, not
// in any order with other memory.
#include "AIStopFlag.h"

#include <atomic>

namespace {
std::atomic<bool> s_stopped{false};
}

bool aiSearchStopped() {
    return s_stopped.load(std::memory_order_relaxed);
}

void setAISearchStopped(bool stopped) {
    s_stopped.store(stopped, std::memory_order_relaxed);
}
