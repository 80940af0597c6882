// The heap counter sees every way a block is taken and given back, on every
// thread and through the C library, and the counts meet again.
#include <gtest/gtest.h>
#include <malloc.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "HeapUsage.h"

namespace {

const long long kBlock = 8 << 20;

struct TakeCase {
    const char* how;
    std::function<void*()> take;
};

TEST(HeapUsage, EveryWayOfTakingABlockIsCountedUntilItIsFreed) {
    if (!heapUsageIsCounted()) GTEST_SKIP() << "a sanitizer's allocator counts for itself";
    const std::vector<TakeCase> cases = {
        {"malloc", [] { return std::malloc(kBlock); }},
        {"calloc", [] { return std::calloc(kBlock / 8, 8); }},
        {"realloc from nothing", [] { return std::realloc(nullptr, kBlock); }},
        {"realloc grown", [] { return std::realloc(std::malloc(16), kBlock); }},
        {"aligned_alloc", [] { return aligned_alloc(64, kBlock); }},
        {"posix_memalign",
         [] {
             void* block = nullptr;
             return posix_memalign(&block, 256, kBlock) == 0 ? block : nullptr;
         }},
        {"memalign", [] { return memalign(4096, kBlock); }},
        {"strdup in the C library", [] { return static_cast<void*>(strdup(std::string(kBlock, 'x').c_str())); }},
        {"operator new", [] { return static_cast<void*>(new char[kBlock]); }},
    };
    for (const TakeCase& c : cases) {
        SCOPED_TRACE(c.how);
        const long long before = heapBytesInUse();
        HeapPeakWindow window;
        void* block = c.take();
        ASSERT_NE(block, nullptr);
        EXPECT_GE(heapBytesInUse() - before, kBlock);
        std::free(block);  // operator new[] of char frees the same way
        EXPECT_EQ(heapBytesInUse(), before);
        EXPECT_GE(window.rise(), kBlock);
    }
}

TEST(HeapUsage, TheCountIsOneForEveryThreadAndSharedLibrary) {
    if (!heapUsageIsCounted()) GTEST_SKIP() << "a sanitizer's allocator counts for itself";
    HeapPeakWindow window;
    const long long before = heapBytesInUse();
    std::thread worker([] {
        // zlib asks for its window and state through the C library's malloc.
        z_stream stream{};
        ASSERT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY), Z_OK);
        std::vector<char> big(kBlock);
        deflateEnd(&stream);
    });
    worker.join();
    // The C library keeps a few bytes of a joined thread (its thread-local
    // table) for the next thread.
    EXPECT_LT(heapBytesInUse() - before, 4096);
    EXPECT_GE(window.rise(), kBlock + (256 << 10));  // the vector and deflate's own buffers
    EXPECT_LT(window.rise(), 2 * kBlock);
}

}  // namespace
