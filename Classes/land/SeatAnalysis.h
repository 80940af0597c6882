// Seat analyses: the five hand records of each seat, and the watches and top
// holders the play routines read.
//
// Before a decision every seat's cards are judged three ways: the top
// inventory (rec0, and its working copy rec3), the plan (rec4, and its working
// copy rec1 that the play routines edit) and the multiplicity record (rec2).
// The watches flag a role that is down to its last card or pair; the top
// holders name which role holds the highest single, pair and triple.
#pragma once

#include "RuleEngineState.h"

#include <cstdint>

namespace gameai {

// Builds rec0..rec4 of one seat from its card list and count; the plan is
// split as the landlord's when landlordSeat names that seat.
void analyseSeat(RuleEngineState& e, int seat);
inline void analyseMySeat(RuleEngineState& e) { analyseSeat(e, 0); }
inline void analyseNextSeat(RuleEngineState& e) { analyseSeat(e, 1); }
inline void analysePrevSeat(RuleEngineState& e) { analyseSeat(e, 2); }

// Writes 0xFF into every position from a seat's count up to 20, for all three seats.
void padSeatCards(RuleEngineState& e);

// Watches on nearly empty hands (read from the role views of rec1).
void noteLandlordTopSingle(RuleEngineState& e);
void noteLandlordLastPair(RuleEngineState& e);
void noteFarmerTopSingle(RuleEngineState& e);
void noteFarmerLastPair(RuleEngineState& e);
// Which role holds the top single, pair and triple (needs rec0, rec1 and rec3 views).
void noteTopHolders(RuleEngineState& e);

// Copies n cards with bit 7 cleared and sorts them.
void copyCardsUnmarked(uint8_t* destination, const uint8_t* source, int n);

}  // namespace gameai
