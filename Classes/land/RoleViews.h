// Role views: which seat's records and cards stand for the landlord, the
// farmer after it and the farmer before it.
//
// The engine keeps its hand records per seat (this seat, the next seat, the
// previous seat) but most judgements read them per role. The views are
// pointers into the work area, re-pointed from landlordSeat before each
// decision; one setter per record kind lets a routine re-point one kind alone.
#pragma once

#include "RuleEngineState.h"

namespace gameai {

// Seats in playing order: this seat, the next seat, the previous seat.
enum Seat : uint8_t { kThisSeat = 0, kNextSeat = 1, kPrevSeat = 2 };

HandRecord* seatRecords(RuleEngineState& e, int seat);
uint8_t* seatCards(RuleEngineState& e, int seat);
uint8_t& seatCardCount(RuleEngineState& e, int seat);

// Points the three role views of one record kind (0..4) by landlordSeat; a
// landlordSeat above 2 leaves them unchanged.
void mapRecKindToRoles(RuleEngineState& e, int kind);
inline void mapRec0ToRoles(RuleEngineState& e) { mapRecKindToRoles(e, 0); }
inline void mapRec1ToRoles(RuleEngineState& e) { mapRecKindToRoles(e, 1); }
inline void mapRec2ToRoles(RuleEngineState& e) { mapRecKindToRoles(e, 2); }
inline void mapRec3ToRoles(RuleEngineState& e) { mapRecKindToRoles(e, 3); }
inline void mapRec4ToRoles(RuleEngineState& e) { mapRecKindToRoles(e, 4); }
// All fifteen record views plus the three card-list views.
void mapRecordsToRoles(RuleEngineState& e);
// Copies the three seat counts into the role counts.
void mapCardCountsToRoles(RuleEngineState& e);
// myRole = 0, 2, 1 for landlordSeat 0, 1, 2; any other seat leaves it.
void roleFromLandlordSeat(RuleEngineState& e);

}  // namespace gameai
