// Follow routines against a straight (see FollowRoutines.h). A straight must
// be answered by one of the same length, so the pickers here work with the
// card count of the play to beat as well as its top.
#include "FollowRoutines.h"

#include "BeatPickers.h"
#include "BombDecisions.h"
#include "FollowBombDecisions.h"
#include "FollowSupport.h"
#include "KickerChoices.h"

namespace gameai {

namespace {

void pass(RuleEngineState& e) { clearPlayBuffer(e); }
int cardsToBeat(const RuleEngineState& e) { return e.ai().lastPlayInfo[0]; }

bool writeStraight(RuleEngineState& e, int top, int n) { return leadLine(e, static_cast<uint8_t>(top), n, 1); }

// A straight of exactly n cards above the play.
bool equalStraight(RuleEngineState& e, const HandRecord& r) {
    const int n = cardsToBeat(e), key = e.ai().lastPlayKey;
    for (int k = 1; k <= r.straightCount() && k <= hr::kStraightCapacity; ++k)
        if (r.straightLength(k) == n && r.straightTop(k) > key) return writeStraight(e, r.straightTop(k), n);
    return false;
}

// A straight one card longer, dropping its top card when that still beats,
// else its bottom card.
bool oneLonger(RuleEngineState& e, const HandRecord& r) {
    const int n = cardsToBeat(e), key = e.ai().lastPlayKey;
    for (int k = 1; k <= r.straightCount() && k <= hr::kStraightCapacity; ++k) {
        if (r.straightLength(k) != n + 1) continue;
        const int top = r.straightTop(k);
        if (top - 1 > key) return writeStraight(e, top - 1, n);
        if (top > key) return writeStraight(e, top, n);
    }
    return false;
}

// The top n cards of a straight at least n long.
bool cutStraight(RuleEngineState& e, const HandRecord& r, int maxStraights = hr::kStraightCapacity) {
    const int n = cardsToBeat(e), key = e.ai().lastPlayKey;
    for (int k = 1; k <= r.straightCount() && k <= maxStraights; ++k)
        if (r.straightLength(k) >= n && r.straightTop(k) > key) return writeStraight(e, r.straightTop(k), n);
    return false;
}

// One card of each rank of a 5- or 6-pair line, for a straight of 5 or 6.
bool pairLineAsStraight(RuleEngineState& e, const HandRecord& r) {
    const int n = cardsToBeat(e);
    if (n != 5 && n != 6) return false;
    const HandGroup g = n == 5 ? hr::kPairLine5 : hr::kPairLine6;
    const uint8_t top = r.first(g);
    return r.count(g) && top > e.ai().lastPlayKey && writeStraight(e, top, n);
}

// The landlord's straight, or one a card short extended by a card of a pair
// or triple just above it (never a 2).
bool landlordEqualOrExtended(RuleEngineState& e, const HandRecord& l) {
    const int n = cardsToBeat(e), key = e.ai().lastPlayKey;
    for (int k = 1; k <= l.straightCount() && k <= hr::kStraightCapacity; ++k) {
        const int top = l.straightTop(k), length = l.straightLength(k);
        if (length == n && top > key) return writeStraight(e, top, n);
        if (length == n - 1 && top + 1 > key && top + 1 < 15 && rankInPairsOrTriples(l, static_cast<uint8_t>(top + 1)))
            return writeStraight(e, top + 1, n);
    }
    return false;
}

// Whether the after-farmer can feed the before-farmer's last combination.
bool afterFarmerCouldFeed(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& a2 = *e.afterLandlordRec[2];
    const HandRecord& b = planOf(e, kBeforeFarmer);
    switch (ai.beforeLandlordCardCount) {
        case 1: return a2.first(hr::kSingles) < b.first(hr::kSingles);
        case 2: return a2.first(hr::kPairs) && a2.first(hr::kPairs) < b.first(hr::kPairs);
        case 3:
        case 4: return a2.first(hr::kTriples) && a2.first(hr::kTriples) < b.first(hr::kTriples);
        default: return false;
    }
}

bool farmerMayUseReserve(RuleEngineState& e, int role) {
    return !(armedRole(e, role) && hands(e, kLandlord) >= bombs(e, kLandlord) + 2);
}

}  // namespace

void landlordFollowStraight(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& l = planOf(e, kLandlord);
    const HandRecord& l3 = *e.landlordRec[3];
    if (hands(e, kLandlord) < 2 && landlordBombDecision(e)) return;
    if (landlordEqualOrExtended(e, l) || oneLonger(e, l) || pairLineAsStraight(e, l)) return;
    if (landlordShouldBomb(e) || landlordBombDecision(e)) return;
    const bool armedLandlord = armed(l);
    if (ai.lastMoverSeat == 2) {
        if (ai.beforeFarmerOutlook[1] < 0x40 || (armedLandlord && hands(e, kBeforeFarmer) != 1)) return pass(e);
        if (!cutStraight(e, l)) cutStraight(e, l3);
        return;
    }
    const bool contested = ai.afterFarmerOutlook[1] >= 0x40 && !(armedLandlord && hands(e, kAfterFarmer) != 1);
    if (contested || (hands(e, kBeforeFarmer) == 1 && afterFarmerCouldFeed(e))) {
        if (!cutStraight(e, l)) cutStraight(e, l3);
        return;
    }
    pass(e);
}

void beforeFarmerFollowStraight(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& b = planOf(e, kBeforeFarmer);
    const bool partners = ai.lastMoverSeat == 2;
    if (hands(e, kBeforeFarmer) <= 1 && (beforeFarmerBombDecision(e) || equalStraight(e, b) || oneLonger(e, b))) return;
    if (ai.beforeFarmerOutlook[1]) {
        if (partners && ai.afterFarmerOutlook[1]) return pass(e);
        if (equalStraight(e, b)) return;
    }
    if (partners) return pass(e);
    if (equalStraight(e, b) || pairLineAsStraight(e, b)) return;
    if (ai.beforeFarmerOutlook[1] && (beforeFarmerShouldBomb(e) || beforeFarmerBombDecision(e))) return;
    if (cutStraight(e, b)) return;
    if (ai.landlordOutlook[1] == 0) return pass(e);
    if (beforeFarmerBombDecision(e)) return;
    if (!farmerMayUseReserve(e, kBeforeFarmer)) return pass(e);
    cutStraight(e, *e.beforeLandlordRec[3], 3);
}

void afterFarmerFollowStraight(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& a = planOf(e, kAfterFarmer);
    const bool partners = ai.lastMoverSeat == 1;
    if (afterFarmerPartnerBomb(e, 2, true)) return;
    if (hands(e, kAfterFarmer) <= 1 && (afterFarmerBombNow(e) || equalStraight(e, a) || oneLonger(e, a))) return;
    if (ai.afterFarmerOutlook[1]) {
        if (partners && ai.beforeFarmerOutlook[1] == 0x80) return pass(e);
        if (equalStraight(e, a)) return;
    }
    if (partners) {
        const uint8_t* own = ai.afterLandlordDuelTable;
        const uint8_t* partner = ai.beforeLandlordDuelTable;
        if (ai.beforeFarmerOutlook[1] || duelTotalExchanges(partner) < 3 ||
            duelTotalExchanges(own) > duelTotalExchanges(partner) + 1)
            return pass(e);
        if (!equalStraight(e, a)) pass(e);
        return;
    }
    if (equalStraight(e, a) || pairLineAsStraight(e, a)) return;
    // The partner can take the landlord's straight itself.
    const HandRecord& b3 = *e.beforeLandlordRec[3];
    for (int k = 1; k <= b3.straightCount() && k <= 3; ++k)
        if (b3.straightLength(k) >= cardsToBeat(e) && b3.straightTop(k) > ai.lastPlayKey) return pass(e);
    if (ai.afterFarmerOutlook[1] && (afterFarmerShouldBomb(e) || afterFarmerBombNow(e))) return;
    if (cutStraight(e, a)) return;
    if (ai.landlordOutlook[1] == 0) return pass(e);
    if (afterFarmerBombNow(e)) return;
    if (!farmerMayUseReserve(e, kAfterFarmer)) return pass(e);
    cutStraight(e, *e.afterLandlordRec[3], 3);
}

}  // namespace gameai
