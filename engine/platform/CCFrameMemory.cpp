// glibc's allocator settings for a drawing process: freed memory at the top
// of the heap stays up to kTrimThreshold; blocks below kMmapThreshold come
// from the heap, as glibc's own adaptive threshold allows at most (setting
// one value turns the adaptation off, so both are set).
#include "CCFrameMemory.h"

#include <malloc.h>

namespace cocos2d {

namespace {
constexpr int kTrimThreshold = 64 * 1024 * 1024;
constexpr int kMmapThreshold = 32 * 1024 * 1024;
}  // namespace

void ccKeepFrameMemory() {
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
        mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
        return true;
    }();
    (void)done;
}

}  // namespace cocos2d
