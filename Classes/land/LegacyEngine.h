// The rule engine's second instance, the one the search AI plays its
// simulated games with.
//
// It runs the very same routines as the instance the scripts drive, on an
// engine state of its own whose revision switch selects the few routines that
// decide differently. The search AI calls it only from its worker thread, so
// the instance is one process-wide state that no other thread touches and no
// lock guards. Its random register starts from zero at creation and nothing
// seeds it, so the same sequence of calls gives the same answers in every run.
#pragma once

#include "CardDefs.h"
#include "RuleEngineState.h"

#include <cstdint>

namespace gameai {

// The second instance's state (the search worker's only).
RuleEngineState& legacyEngineState();

// Seeds the calling thread's generator from the clock, resets every value of
// the second instance and gives it a zeroed work area: 1, or 0 when the block
// cannot be allocated.
int createAIObjectLegacy();
// Frees the second instance's work area; nothing in the program calls it.
void clearAIObjectLegacy();

// The second instance's play for the seat to move. Seats are relative to the
// deciding seat (1 next, 2 previous; lastMoverSeat 0 when leading). The
// landlord-single mark is the EngineCard of the single the landlord let pass,
// the big joker 0x6F when there is none; `control` is the landlord caution
// value. Writes all 20 bytes of outCards and the count, 0 for a pass. Without
// a work area, or with a seat outside 0..2, it answers no cards.
void chooseOutCardsLegacy(const EngineCard* myCards, uint8_t myCount, const EngineCard* prevSeatCards,
                          uint8_t prevSeatCount, const EngineCard* nextSeatCards, uint8_t nextSeatCount,
                          const EngineCard* lastPlayCards, uint8_t lastPlayCount, uint8_t lastMoverSeat,
                          uint8_t landlordSeat, uint8_t control, EngineCard landlordPassedSingle,
                          EngineCard* outCards, uint8_t* outCount);

}  // namespace gameai
