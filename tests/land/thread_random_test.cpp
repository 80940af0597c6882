// The per-thread generator must reproduce the C runtime's sequence exactly,
// and one thread's draws must never move another thread's sequence.
#include "ThreadRandom.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

std::vector<int> draws(int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(threadRand());
    return out;
}

TEST(ThreadRandom, SeedOneGivesTheRuntimeSequence) {
    threadSrand(1);
    EXPECT_EQ(draws(4), (std::vector<int>{41, 18467, 6334, 26500}));
}

TEST(ThreadRandom, ANewThreadStartsFromSeedOne) {
    std::vector<int> fresh;
    // The new thread draws without seeding, whatever the seeds of other threads. The join comes
    // before the read, so the vector is complete.
    std::thread([&] { fresh = draws(4); }).join();
    EXPECT_EQ(fresh, (std::vector<int>{41, 18467, 6334, 26500}));
}

TEST(ThreadRandom, ThreadsDoNotShareState) {
    threadSrand(1);
    EXPECT_EQ(threadRand(), 41);
    std::thread([] {
        threadSrand(12345);
        for (int i = 0; i < 1000; ++i) threadRand();
    }).join();
    // 18467 is the second draw after seed 1, so the other thread's reseeding and 1000 draws left
    // this sequence where it stood.
    EXPECT_EQ(threadRand(), 18467);
}

TEST(ThreadRandom, StateHookFollowsTheRecurrence) {
    threadSrand(7);
    EXPECT_EQ(threadRandState(), 7u);
    const int value = threadRand();
    // For seed 7 the next state is 4029102, and its bits 16 to 30 give the draw 61. Unsigned
    // arithmetic wraps at 32 bits, as the recurrence needs.
    const uint32_t expected = 7u * 214013u + 2531011u;
    EXPECT_EQ(threadRandState(), expected);
    EXPECT_EQ(value, static_cast<int>((expected >> 16) & 0x7FFF));
}

TEST(ThreadRandom, ValuesStayInRange) {
    threadSrand(0xFFFFFFFFu);
    for (int v : draws(10000)) {
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kThreadRandMax);
    }
}

}  // namespace
