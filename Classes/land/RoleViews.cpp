// Role views over the per-seat records (see RoleViews.h).
#include "RoleViews.h"

namespace gameai {

namespace {
// For each landlordSeat: the seats of the landlord, the after-farmer and the
// before-farmer.
constexpr uint8_t kRoleSeats[3][3] = {
    {kThisSeat, kNextSeat, kPrevSeat},
    {kNextSeat, kPrevSeat, kThisSeat},
    {kPrevSeat, kThisSeat, kNextSeat},
};
}  // namespace

// Translates between seats and roles: landlordSeat picks a row of kRoleSeats, and that row names
// the seat whose records, cards and count stand for each role. Records and card lists are mapped
// as pointers into the work area, card counts as copies. The mappings need landlordSeat set first
// and do nothing for a value above 2.
HandRecord* seatRecords(RuleEngineState& e, int seat) {
    AIObject& ai = e.ai();
    if (seat == kNextSeat) return ai.nextSeatRec;
    if (seat == kPrevSeat) return ai.prevSeatRec;
    return ai.myRec;
}

uint8_t* seatCards(RuleEngineState& e, int seat) {
    AIObject& ai = e.ai();
    if (seat == kNextSeat) return ai.nextSeatCards;
    if (seat == kPrevSeat) return ai.prevSeatCards;
    return ai.myCards;
}

uint8_t& seatCardCount(RuleEngineState& e, int seat) {
    AIObject& ai = e.ai();
    if (seat == kNextSeat) return ai.nextSeatCardCount;
    if (seat == kPrevSeat) return ai.prevSeatCardCount;
    return ai.myCardCount;
}

void mapRecKindToRoles(RuleEngineState& e, int kind) {
    const uint8_t seat = e.ai().landlordSeat;
    if (seat > 2 || kind < 0 || kind >= kRecordsPerSeat) return;
    // With landlordSeat 1 the row is next, previous, this, so the landlord's view points at the
    // next seat's record.
    e.landlordRec[kind] = &seatRecords(e, kRoleSeats[seat][0])[kind];
    e.afterLandlordRec[kind] = &seatRecords(e, kRoleSeats[seat][1])[kind];
    e.beforeLandlordRec[kind] = &seatRecords(e, kRoleSeats[seat][2])[kind];
}

void mapRecordsToRoles(RuleEngineState& e) {
    for (int kind = 0; kind < kRecordsPerSeat; ++kind) mapRecKindToRoles(e, kind);
    const uint8_t seat = e.ai().landlordSeat;
    // The loop above checks the seat itself; this check keeps the card lists from indexing past
    // the table's three rows.
    if (seat > 2) return;
    e.landlordCards = seatCards(e, kRoleSeats[seat][0]);
    e.afterLandlordCards = seatCards(e, kRoleSeats[seat][1]);
    e.beforeLandlordCards = seatCards(e, kRoleSeats[seat][2]);
}

void mapCardCountsToRoles(RuleEngineState& e) {
    AIObject& ai = e.ai();
    const uint8_t seat = ai.landlordSeat;
    if (seat > 2) return;
    // These are copies, so they go stale when a seat count changes and must be mapped again.
    ai.landlordCardCount = seatCardCount(e, kRoleSeats[seat][0]);
    ai.afterLandlordCardCount = seatCardCount(e, kRoleSeats[seat][1]);
    ai.beforeLandlordCardCount = seatCardCount(e, kRoleSeats[seat][2]);
}

void roleFromLandlordSeat(RuleEngineState& e) {
    // Seat 1 gives role 2: if the next seat is the landlord, this seat plays just before it.
    static constexpr uint8_t kRoles[3] = {0, 2, 1};
    AIObject& ai = e.ai();
    if (ai.landlordSeat <= 2) ai.myRole = kRoles[ai.landlordSeat];
}

}  // namespace gameai
