// Per-role field selection (see RoleContext.h).
#include "RoleContext.h"

#include "HandDecomposition.h"

namespace gameai {

// Gathers the work-area fields of one role into a RoleContext, so that one routine can serve all
// three roles, and adds small queries over plans and card counts. The records come from the role
// views, so those must already be pointed by landlordSeat. Most members are pointers, and a write
// through them changes the work area itself; cardCount and the two opponent keys are copied, so a
// context built before they change keeps the old values. A role other than 0 or 1 is treated as
// the farmer before the landlord.
RoleContext roleContext(RuleEngineState& e, int role) {
    AIObject& ai = e.ai();
    RoleContext c{};
    c.role = role;
    HandRecord* const* recs = role == kLandlord ? e.landlordRec : role == kAfterFarmer ? e.afterLandlordRec
                                                                                      : e.beforeLandlordRec;
    c.inventory = recs[0];
    c.plan = recs[1];
    c.multi = recs[2];
    c.work = recs[3];
    c.planCopy = recs[4];
    if (role == kLandlord) {
        c.duel = ai.landlordDuelTable;
        c.straightFlags = ai.landlordStraightFlags;
        c.safeSingles = ai.landlordSafeSingles;
        c.safePairs = ai.landlordSafePairs;
        c.singleKickers = &ai.landlordSingleKickers;
        c.pairKickers = &ai.landlordPairKickers;
        c.twosFlag = &ai.landlordTwosAsSingles;
        c.outlook = ai.landlordOutlook;
        // The landlord's own top holders are the landlordHolds fields; landlordTopSingle is a
        // separate field that the farmers' contexts read as opponentTopSingle.
        c.topSingle = &ai.landlordHoldsTopSingle;
        c.topPair = &ai.landlordHoldsTopPair;
        c.topTriple = &ai.landlordHoldsTopTriple;
        c.cardCount = ai.landlordCardCount;
        c.opponentTopSingle = ai.farmerTopSingle;
        c.opponentLastPair = ai.farmerLastPair;
    } else if (role == kAfterFarmer) {
        c.duel = ai.afterLandlordDuelTable;
        c.straightFlags = ai.afterFarmerStraightFlags;
        c.safeSingles = ai.afterFarmerSafeSingles;
        c.safePairs = ai.afterFarmerSafePairs;
        c.singleKickers = &ai.afterFarmerSingleKickers;
        c.pairKickers = &ai.afterFarmerPairKickers;
        c.twosFlag = &ai.afterFarmerTwosAsSingles;
        c.outlook = ai.afterFarmerOutlook;
        c.topSingle = &ai.afterLandlordTopSingle;
        c.topPair = &ai.afterLandlordTopPair;
        c.topTriple = &ai.afterLandlordTopTriple;
        c.cardCount = ai.afterLandlordCardCount;
        c.opponentTopSingle = ai.landlordTopSingle;
        c.opponentLastPair = ai.landlordLastPair;
    } else {
        c.duel = ai.beforeLandlordDuelTable;
        c.straightFlags = ai.beforeFarmerStraightFlags;
        c.safeSingles = ai.beforeFarmerSafeSingles;
        c.safePairs = ai.beforeFarmerSafePairs;
        c.singleKickers = &ai.beforeFarmerSingleKickers;
        c.pairKickers = &ai.beforeFarmerPairKickers;
        c.twosFlag = &ai.beforeFarmerTwosAsSingles;
        c.outlook = ai.beforeFarmerOutlook;
        c.topSingle = &ai.beforeLandlordTopSingle;
        c.topPair = &ai.beforeLandlordTopPair;
        c.topTriple = &ai.beforeLandlordTopTriple;
        c.cardCount = ai.beforeLandlordCardCount;
        c.opponentTopSingle = ai.landlordTopSingle;
        c.opponentLastPair = ai.landlordLastPair;
    }
    return c;
}

int handsOfRole(RuleEngineState& e, int role) { return countHandsOfRecord(planOf(e, role)); }

// Each triple gives one slot, whether in a line or alone: one 3-triple line and two lone triples
// give 3 + 2 = 5. roleOutlookStep weighs this against the number of plan singles.
int kickerSlots(const HandRecord& r) {
    return 4 * r.count(hr::kTripleLine4) + 3 * r.count(hr::kTripleLine3) + 2 * r.count(hr::kTripleLine2) +
           r.tripleCount();
}

bool aFarmerHolds(const AIObject& ai, int n) {
    return ai.afterLandlordCardCount == n || ai.beforeLandlordCardCount == n;
}

}  // namespace gameai
