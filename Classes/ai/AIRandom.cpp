// State of the search AI's generator, seeded once when the process starts.
#include "AIRandom.h"

#include <ctime>

namespace {
uint32_t s_aiRandomState = static_cast<uint32_t>(std::time(nullptr)) + 2u;
}

int32_t aiRandom(int32_t n) {
    s_aiRandomState = s_aiRandomState * 214013u + 2531011u;
    const int32_t value = static_cast<int32_t>((s_aiRandomState >> 16) & 0x7FFF);
    return n >= 1 ? value % n : 0;
}

void seedAIRandom(uint32_t seed) { s_aiRandomState = seed; }
