// Front tests of the follow routines (see FollowFront.h).
#include "FollowFront.h"

#include "FollowSupport.h"

namespace gameai {

namespace {

// The after-farmer does not trust its safe pairs against its partner's play
// while the before-farmer is close to going out and the landlord holds bombs
// with top plays in reserve.
bool afterFarmerSkipsPairTest(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    return hands(e, kBeforeFarmer) < 3 && ai.lastMoverSeat == 1 && armed(*e.landlordRec[1]) &&
           duelTotalTopPlays(ai.afterLandlordDuelTable) >= 2;
}

bool safePairsHold(RuleEngineState& e, const RoleContext& c) {
    const uint8_t key = e.ai().lastPlayKey;
    const uint8_t* safe = c.safePairs;
    // There must be more safe pairs than pair exchanges in the duel, and the highest must beat the
    // play. With 1 exchange, 2 safe pairs up to 14 pass against key 10.
    if (!(key < safeHighest(safe) && duelExchangesOf(c.duel, kDuelPairs) < safe[0])) return false;
    const uint8_t second = safeSecondHighest(safe);
    // A second safe pair that also beats the play must in addition outrank the first pair of each
    // opponent: two farmers for the landlord, the landlord alone for a farmer.
    if (second == 0 || second > key) return true;
    if (c.isLandlord())
        return second > e.afterLandlordRec[0]->first(hr::kPairs) && second > e.beforeLandlordRec[0]->first(hr::kPairs);
    return second > e.landlordRec[0]->first(hr::kPairs);
}

}  // namespace

bool followGoesInControl(RuleEngineState& e, int role, FollowKind kind) {
    const RoleContext c = roleContext(e, role);
    const uint8_t* o = c.outlook;
    if (o[0] || o[1] == 0x80) return true;
    const int armedCount = bombsOf(*c.plan);
    if (o[2] && armedCount) return true;
    if (!o[1]) return false;
    // Each exchange not covered by a top play needs a bomb: 5 exchanges with 3 top plays are
    // covered by 2 bombs, 6 are not.
    if (armedCount >= 2 && duelTotalExchanges(c.duel) - duelTotalTopPlays(c.duel) <= armedCount) return true;
    const uint8_t key = e.ai().lastPlayKey;
    if (kind == FollowKind::Single) {
        if (key < safeSecondHighest(c.safeSingles) && duelExchangesOf(c.duel, kDuelSingles) < c.safeSingles[0])
            return true;
        return *c.topSingle == 15 && key < 15 && *c.twosFlag == 1;
    }
    if (role == kAfterFarmer && afterFarmerSkipsPairTest(e)) return false;
    return safePairsHold(e, c);
}

bool followTripleGoesInControl(RuleEngineState& e, int role) {
    const RoleContext c = roleContext(e, role);
    const uint8_t* o = c.outlook;
    if (o[0] || o[1] == 0x80) return true;
    const int armedCount = bombsOf(*c.plan);
    // Here a set entry 2 settles the answer, so without a bomb the result is false; the single and
    // pair test would go on to its later checks.
    if (o[2]) return armedCount > 0;
    if (!o[1]) return false;
    if (armedCount >= 2) return duelTotalExchanges(c.duel) - duelTotalTopPlays(c.duel) <= armedCount;
    return duelExchangesOf(c.duel, kDuelTriples) == 0 && (!c.isLandlord() || *c.topTriple);
}

}  // namespace gameai
