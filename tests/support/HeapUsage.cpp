// See HeapUsage.h. The C library documents replacing malloc this way: an
// executable that defines malloc, free, calloc and realloc (and the aligned
// forms) gets every allocation of the process, the C library's own and
// every shared library's among them. Each block is counted by its usable
// size, which free sees as well, so the counts always meet.
#include "HeapUsage.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers bring their own malloc, so under them none of the replacements below are built
// and both counters stay at zero.
#define VELDRA_HEAP_USAGE_COUNTED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELDRA_HEAP_USAGE_COUNTED 0
#endif
#endif
#ifndef VELDRA_HEAP_USAGE_COUNTED
#define VELDRA_HEAP_USAGE_COUNTED 1
#endif

namespace {

// Constant-initialised, so the counters are ready for allocations made before any constructor has
// run.
std::atomic<long long> g_inUse{0};
std::atomic<long long> g_peak{0};

}  // namespace

bool heapUsageIsCounted() {
    return VELDRA_HEAP_USAGE_COUNTED != 0;
}

long long heapBytesInUse() {
    return g_inUse.load(std::memory_order_relaxed);
}

long long heapPeakBytes() {
    return g_peak.load(std::memory_order_relaxed);
}

// The peak restarts from the present use, not from zero: with 500 bytes in use, taking 200 more
// and freeing them leaves a peak of 700.
void resetHeapPeak() {
    g_peak.store(g_inUse.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

#if VELDRA_HEAP_USAGE_COUNTED

extern "C" {
// The C library's own entry points. Calling malloc or free by name from the replacements would
// come back to them and recurse without end.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {

void countTaken(void* block) {
    if (block == nullptr) return;
    // fetch_add returns the total before the addition, so the size is added again to get the total
    // this block led to.
    const long long now =
        g_inUse.fetch_add(static_cast<long long>(malloc_usable_size(block)), std::memory_order_relaxed) +
        static_cast<long long>(malloc_usable_size(block));
    long long peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak. If now is 700 and another thread has meanwhile stored 750,
    // the loop ends and the higher value stays.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

// Must run before the block is released, since the usable size is read from the block itself.
void countGiven(void* block) {
    if (block != nullptr) {
        g_inUse.fetch_sub(static_cast<long long>(malloc_usable_size(block)), std::memory_order_relaxed);
    }
}

bool isPowerOfTwo(size_t value) {
    return value != 0 && (value & (value - 1)) == 0;
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
    void* block = __libc_malloc(size);
    countTaken(block);
    return block;
}

void* calloc(size_t count, size_t size) {
    void* block = __libc_calloc(count, size);
    countTaken(block);
    return block;
}

void* realloc(void* block, size_t size) {
    if (block == nullptr) return malloc(size);
    if (size == 0) {
        free(block);
        return nullptr;
    }
    // Read before the call, because the old block may be gone once __libc_realloc returns.
    const long long before = static_cast<long long>(malloc_usable_size(block));
    void* moved = __libc_realloc(block, size);
    if (moved == nullptr) return nullptr;  // the old block stands, still counted
    // The old size comes off before the new one goes on, so the peak never holds both: at 1000 in
    // use, growing 100 to 150 goes through 900 to 1050.
    g_inUse.fetch_sub(before, std::memory_order_relaxed);
    countTaken(moved);
    return moved;
}

void free(void* block) {
    countGiven(block);
    __libc_free(block);
}

void* memalign(size_t alignment, size_t size) {
    void* block = __libc_memalign(alignment, size);
    countTaken(block);
    return block;
}

void* aligned_alloc(size_t alignment, size_t size) {
    return memalign(alignment, size);
}

// Failure is told by the returned code and leaves *result untouched. With 8-byte pointers,
// alignment 4 fails as no multiple of 8, and 24 as no power of two.
int posix_memalign(void** result, size_t alignment, size_t size) {
    if (!isPowerOfTwo(alignment) || alignment % sizeof(void*) != 0) return EINVAL;
    void* block = memalign(alignment, size);
    if (block == nullptr) return ENOMEM;
    *result = block;
    return 0;
}

void* valloc(size_t size) {
    return memalign(static_cast<size_t>(getpagesize()), size);
}

void* pvalloc(size_t size) {
    const size_t page = static_cast<size_t>(getpagesize());
    // Rounds the size up to whole pages: with 4096-byte pages, 5000 becomes 8192, while 4096 and 0
    // stay as they are.
    return memalign(page, (size + page - 1) & ~(page - 1));
}

}  // extern "C"

#endif
