// The rule engine's randomness: a 4-byte feedback shift register in the work
// area, and the deal that pairs each card with a register byte and sorts the
// pairs by those bytes.
//
// The register is seeded once per instance from the thread's generator (itself
// seeded from the instance's clock at every shuffle), and one register byte is
// reloaded half-way through each shuffle, so deals differ even within the same
// second while a fixed clock makes them reproducible for tests.
#pragma once

#include "RuleEngineState.h"

#include <cstdint>

namespace gameai {

// Reads the register as the little-endian word r0 + r1<<8 + r2<<16 + r3<<24.
uint32_t randomRegisterWord(const AIObject& ai);
void setRandomRegisterWord(AIObject& ai, uint32_t word);

// One step: shift left, feeding 1 ^ bit31 ^ bit21 ^ bit1 ^ bit0 into bit 0; a
// stuck register (only 0xFFFFFFFF) restarts at bytes 55 AA 55 AA.
void stepRandomRegister(RuleEngineState& e);

// Stable bubble sort of (card, key) byte pairs by ascending key.
void sortByRandomKey(uint8_t* pairs, int count);

// 54 DeckBytes of a shuffled full deck in deal order; deckTable is untouched.
void shuffleDeckForDeal(RuleEngineState& e, uint8_t out[kDeckSize]);

// Restores deckTable when its bytes no longer sum to 1769, shuffles it in
// place, copies it to out and answers 54.
int shuffleDeckTable(RuleEngineState& e, uint8_t out[kDeckSize]);

}  // namespace gameai
