// Bytes the process holds from the heap, counted at malloc and free, so a
// test can ask how many bytes a call asked of the allocator at most: a
// figure that follows what the code keeps, not what the allocator keeps
// back, the number of cores or the arenas earlier tests left (resident
// memory does). A binary counts when it links the library veldra_heap_usage,
// whose malloc, free and relatives stand in for the C library's and forward
// to it. Under a sanitizer, whose allocator must see every call itself,
// nothing is counted and heapUsageIsCounted() says so.
#pragma once

// Whether this binary counts (false under AddressSanitizer or
// ThreadSanitizer).
bool heapUsageIsCounted();

// Bytes of every block handed out and not freed yet, by every thread.
long long heapBytesInUse();

// The most heapBytesInUse() has been since the last resetHeapPeak().
long long heapPeakBytes();

// Starts the peak over from what is in use now.
void resetHeapPeak();

// How far a stretch of code raised the bytes in use at its highest:
// construct before it, read rise() after.
class HeapPeakWindow {
 public:
    HeapPeakWindow() : m_start(heapBytesInUse()) { resetHeapPeak(); }
    long long rise() const { return heapPeakBytes() - m_start; }

 private:
    long long m_start;
};
