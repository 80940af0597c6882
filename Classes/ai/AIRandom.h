// The search AI's own random generator.
//
// The playout policy draws its choices from this process-wide linear
// congruential generator, kept apart from the per-thread runtime generator
// (ThreadRandom.h) that the shuffles use, so each source can be seeded and
// replayed on its own. Only the AI worker thread draws from it.
#pragma once

#include <cstdint>

// x = 214013 * x + 2531011; answers ((x >> 16) & 0x7FFF) mod n, 0..n-1 for n >= 1
// (0 for a smaller n, which still advances the state).
int32_t aiRandom(int32_t n);

// Seeded at process start with the calendar time in seconds plus 2; tests and
// the benchmark reseed it to replay a run.
void seedAIRandom(uint32_t seed);
