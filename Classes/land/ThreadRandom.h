// Per-thread pseudo-random generator with the classic C runtime contract.
//
// The card rules, the rule engine and the search AI shuffle and sample with the
// same linear congruential generator that their deals were designed around
// (x = x * 214013 + 2531011, result (x >> 16) & 0x7FFF), so a seed reproduces
// the same deal everywhere. Each thread has its own state, seeded with 1 until
// it calls threadSrand, so the search AI's worker never disturbs the main thread.
#pragma once

#include <cstdint>

constexpr int kThreadRandMax = 0x7FFF;

// Reseeds the calling thread's generator.
void threadSrand(unsigned seed);

// Next value of the calling thread's generator, 0..kThreadRandMax.
int threadRand();

// Test hook: the calling thread's raw generator state (the seed right after
// threadSrand), so tests can check how many draws an operation consumed.
uint32_t threadRandState();
