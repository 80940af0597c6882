// Faults in, ahead of time and on a loader thread, the memory the main
// thread's next textures will be made in.
//
// Making a texture has the GL driver allocate fresh storage for it. Where
// first touching a page is costly (a virtual machine faulting guest pages
// in), most of an upload is page faults rather than copying, and it is the
// main thread, inside its frame, that takes them. While pictures load
// asynchronously the loaders know how many bytes wait for upload, so after
// each decode a loader prefaults that much of the free space at the top of
// the main thread's heap, where the driver's next allocations are carved.
// Prefaulting writes nothing (MADV_POPULATE_WRITE), so it is harmless even
// where the allocator has meanwhile handed that memory out.
//
// For texture-sized blocks to come from that heap at all, the allocator is
// tuned once per process when the first warmer is made: blocks below 32 MB
// come from the heap instead of mappings of their own (freed pictures and
// textures are then reused warm instead of being unmapped and faulted in
// again), the heap grows in steps of 32 MB (and at once by one more step,
// for the first pictures), and its free top is kept up to 128 MB. When a
// loader finds the free top short for what waits, the main thread grows the
// heap (a move of the break; nothing is touched) when it next takes a
// picture, and a loader then prefaults the new top.
//
// Only Linux with glibc offers these; elsewhere the warmer does nothing.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>

namespace cocos2d {

class CCTextureMemoryWarmer {
public:
    // Main thread.
    CCTextureMemoryWarmer();

    // Loader thread: a picture whose texture needs `bytes` was decoded and
    // waits for upload. Prefaults room for everything waiting.
    void pictureDecoded(size_t bytes);
    // Main thread: a picture of `bytes` was taken for upload. Grows the heap
    // first when a loader found its free top short, and then answers true:
    // a loader should call warmIfAsked, as the new top is not prefaulted yet.
    bool pictureTaken(size_t bytes);
    // Loader thread: prefaults again when the main thread grew the heap.
    void warmIfAsked();

    // The bytes a texture of the picture is stored in: four per pixel, the
    // layout the software renderer keeps even for pictures without alpha.
    static size_t textureBytes(unsigned width, unsigned height);

private:
    // Holding m_prefaulting: prefaults the free top for what waits, and asks
    // for a larger heap when the top runs short.
    void warm();

    std::atomic<size_t> m_waitingBytes{0};
    std::atomic<size_t> m_heapShortfall{0};
    std::atomic<bool> m_heapGrown{false};
    // One loader prefaults at a time.
    std::mutex m_prefaulting;

    CCTextureMemoryWarmer(const CCTextureMemoryWarmer&) = delete;
    CCTextureMemoryWarmer& operator=(const CCTextureMemoryWarmer&) = delete;
};

}  // namespace cocos2d
