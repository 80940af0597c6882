// The heap prefaulting behind asynchronous texture loading (see the header).
#include "CCTextureMemoryWarmer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
#define CC_TEXTURE_MEMORY_WARMER 1
#include <malloc.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace cocos2d {

namespace {

#if defined(CC_TEXTURE_MEMORY_WARMER)

// Blocks below this come from the heap; it is also the largest value the
// allocator accepts.
const size_t kHeapBlockLimit = size_t(32) << 20;
const size_t kHeapGrowthStep = size_t(32) << 20;
const size_t kKeptFreeTop = size_t(128) << 20;
// Prefaulted beyond what waits: the driver's own allocations beside the
// texture storage.
const size_t kMargin = size_t(2) << 20;
// At most this much is prefaulted ahead, whatever waits.
const size_t kMostAhead = size_t(64) << 20;
// The heap grows by at most this block (and a growth step) at a time; below
// the heap block limit, so that the block is carved from the heap.
const size_t kMostGrowth = size_t(24) << 20;
// The heap is grown while its free top still holds this much beyond what
// waits.
const size_t kHeadroom = size_t(8) << 20;
// Prefaulting holds the address-space lock for reading; in steps this small
// a main thread moving the break waits for one step at most.
const size_t kPrefaultStep = size_t(256) << 10;

uintptr_t currentBreak() {
    const long brk = syscall(SYS_brk, 0);
    return brk > 0 ? static_cast<uintptr_t>(brk) : 0;
}

// The break before the allocator was tuned: everything from it up to the
// current break is the heap's own anonymous memory, the only memory ever
// prefaulted.
std::atomic<uintptr_t> s_heapFloor{0};

void growHeap(size_t bytes) {
    // Carving the block moves the break by it and a growth step; freeing it
    // leaves all of that as free top for the loaders to prefault. The
    // volatile keeps the pair from being optimised away.
    void* volatile block = malloc(bytes);
    free(block);
}

void tuneAllocatorOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
        s_heapFloor.store((currentBreak() + page - 1) & ~(page - 1));
        mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHeapBlockLimit));
        mallopt(M_TOP_PAD, static_cast<int>(kHeapGrowthStep));
        mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFreeTop));
        // Room for the first pictures, so that the first uploads find it
        // prefaulted too.
        growHeap(kMostGrowth);
    });
}

struct FreeTop {
    uintptr_t start = 0;
    uintptr_t end = 0;
};

// The free space at the top of the main thread's heap: it ends at the break
// and its size is what the allocator reports as releasable at the top. When
// the heap is not contiguous the range may hold memory in use; prefaulting
// it is then merely useless, as it changes no contents.
FreeTop freeHeapTop() {
    FreeTop top;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t end = currentBreak() & ~(uintptr_t(page) - 1);
    const size_t size = mallinfo2().keepcost;
    if (end == 0 || size >= end) return top;
    top.start = std::max((end - size + page - 1) & ~(uintptr_t(page) - 1), s_heapFloor.load());
    top.end = std::max(top.start, end);
    return top;
}

// Returns false when the system cannot prefault (kernels before 5.14).
bool prefault(uintptr_t start, size_t length) {
    for (size_t done = 0; done < length; done += kPrefaultStep) {
        const size_t step = std::min(kPrefaultStep, length - done);
        if (madvise(reinterpret_cast<void*>(start + done), step, MADV_POPULATE_WRITE) != 0) {
            return errno != EINVAL;
        }
    }
    return true;
}

std::atomic<bool> s_canPrefault{true};

#endif

}  // namespace

CCTextureMemoryWarmer::CCTextureMemoryWarmer() {
#if defined(CC_TEXTURE_MEMORY_WARMER)
    tuneAllocatorOnce();
#endif
}

size_t CCTextureMemoryWarmer::textureBytes(unsigned width, unsigned height) {
    return static_cast<size_t>(width) * height * 4;
}

void CCTextureMemoryWarmer::pictureDecoded(size_t bytes) {
    m_waitingBytes.fetch_add(bytes);
    // A loader busy prefaulting covers this picture too.
    std::unique_lock<std::mutex> lock(m_prefaulting, std::try_to_lock);
    if (lock.owns_lock()) warm();
}

void CCTextureMemoryWarmer::warmIfAsked() {
    if (!m_heapGrown.exchange(false)) return;
    // Waits for a loader at work, whose view of the heap may predate the growth.
    std::lock_guard<std::mutex> lock(m_prefaulting);
    warm();
}

void CCTextureMemoryWarmer::warm() {
#if defined(CC_TEXTURE_MEMORY_WARMER)
    if (!s_canPrefault.load(std::memory_order_relaxed)) return;
    const size_t waiting = m_waitingBytes.load();
    if (waiting == 0) return;
    const size_t wanted = std::min(waiting + kMargin, kMostAhead);
    const FreeTop top = freeHeapTop();
    const size_t available = top.end - top.start;
    // Asked with room to spare, so that the new top is prefaulted before the
    // main thread gets there.
    if (available < wanted + kHeadroom) m_heapShortfall.store(std::min(wanted + kHeadroom - available, kMostGrowth));
    if (available > 0 && !prefault(top.start, std::min(wanted, available))) s_canPrefault.store(false);
#endif
}

bool CCTextureMemoryWarmer::pictureTaken(size_t bytes) {
    size_t waiting = m_waitingBytes.load();
    while (!m_waitingBytes.compare_exchange_weak(waiting, waiting - std::min(waiting, bytes))) {
    }
#if defined(CC_TEXTURE_MEMORY_WARMER)
    const size_t shortfall = m_heapShortfall.exchange(0);
    if (shortfall > 0) {
        growHeap(shortfall);
        m_heapGrown.store(true);
        return true;
    }
#endif
    return false;
}

}  // namespace cocos2d
