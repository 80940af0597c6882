// Per-thread state of the generator declared in ThreadRandom.h.
#include "ThreadRandom.h"

namespace {
thread_local uint32_t t_randState = 1;
}

void threadSrand(unsigned seed) { t_randState = seed; }

int threadRand() {
    t_randState = t_randState * 214013u + 2531011u;
    return static_cast<int>((t_randState >> 16) & 0x7FFF);
}

uint32_t threadRandState() { return t_randState; }
