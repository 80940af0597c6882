// Follow routines against a bomb (see FollowRoutines.h): whether to answer a
// bomb with a higher one, judged by how close each side is to going out.
#include "FollowRoutines.h"

#include "BombDecisions.h"
#include "FollowSupport.h"

namespace gameai {

namespace {

void pass(RuleEngineState& e) { clearPlayBuffer(e); }

// The plan's first bomb above the play, else its rocket.
bool beatBomb(RuleEngineState& e, const HandRecord& r) {
    // Slots count from 1, and the index also stops at the group's capacity in case the stored
    // count is larger. The comparison is strict: against a bomb of key 9, bombs at 7 and 11 give
    // 11.
    const uint8_t key = e.ai().lastPlayKey;
    for (int i = 1; i <= r.bombCount() && i <= hr::kBombs.capacity; ++i)
        if (r.at(hr::kBombs, i) > key) return leadKeys(e, r.at(hr::kBombs, i), 4);
    // The rocket needs no key test because it beats every bomb. The buffer is cleared first since
    // appendKeys adds to what is already there.
    if (r.rocketCount()) {
        clearPlayBuffer(e);
        appendKeys(e, kEngineSmallJoker);
        appendKeys(e, kEngineBigJoker);
        return true;
    }
    return false;
}

bool landlordBeatBomb(RuleEngineState& e) { return beatBomb(e, planOf(e, kLandlord)); }

// The rocket of the after-farmer's working inventory, else its first bomb; in
// the second revision also its quint as a bomb with the big joker.
bool afterFarmerRec3Bomb(RuleEngineState& e) {
    const HandRecord& a3 = *e.afterLandlordRec[3];
    if (a3.rocketCount()) {
        clearPlayBuffer(e);
        appendKeys(e, kEngineSmallJoker);
        appendKeys(e, kEngineBigJoker);
        return true;
    }
    if (secondRevision(e) && a3.quintCount()) {
        leadKeys(e, a3.first(hr::kQuints), 4);
        appendKeys(e, kEngineBigJoker);
        return true;
    }
    return a3.bombCount() && leadKeys(e, a3.first(hr::kBombs), 4);
}

// The tests run from the landlord's own strength to the farmers' last plays, and the first one
// that applies decides. A refusal returns false without writing, so the buffer stays empty and the
// landlord passes.
bool landlordBombBack(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& l = planOf(e, kLandlord);
    if (hands(e, kLandlord) <= 1 || bombsOf(l) >= 3) return landlordBeatBomb(e);
    if (armedRole(e, kAfterFarmer) || armedRole(e, kBeforeFarmer)) return false;
    if (ai.landlordOutlook[2]) return landlordBeatBomb(e);
    if (ai.farmerTopSingle) return false;
    // Seats count onward from the deciding role: seat 2 is the before-farmer here, but the
    // after-farmer when the before-farmer decides.
    if (ai.lastMoverSeat == 2) {
        if (hands(e, kBeforeFarmer) != 1) return false;
        const HandRecord& b = planOf(e, kBeforeFarmer);
        if (b.first(hr::kTriples) == 3 && ai.beforeLandlordTopSingle == 0 && ai.beforeLandlordTopPair)
            return landlordBeatBomb(e);
        // This has to follow the triple-of-3 test and precede the single and pair tests. A plan of
        // triple 8 with single 3 stops here, although its single alone would satisfy the next
        // line.
        if (b.tripleCount()) return false;
        if (b.first(hr::kSingles) == 3 || b.first(hr::kPairs) == 3) return landlordBeatBomb(e);
        return false;
    }
    if (hands(e, kAfterFarmer) == 1) {
        const HandRecord& a = planOf(e, kAfterFarmer);
        if (a.first(hr::kTriples) == 3 && ai.afterLandlordTopSingle == 0 && ai.afterLandlordTopPair)
            return landlordBeatBomb(e);
        if (a.tripleCount()) return false;
        // The limits are looser than for the before-farmer: a last single of 3 to 5 or a last pair
        // of 3 or 4 is enough. The count is tested first so that an empty group does not pass as a
        // low rank.
        if (a.singleCount() && a.first(hr::kSingles) < 6) return landlordBeatBomb(e);
        if (a.pairCount() == 0 || a.first(hr::kPairs) >= 5) return false;
        return landlordBeatBomb(e);
    }
    if (!feedBeforeFarmerFinds(e)) return false;
    if (ai.afterLandlordTopSingle == 0 && ai.beforeLandlordTopSingle == 0 && ai.landlordHoldsTopPair)
        return landlordBeatBomb(e);
    return false;
}

}  // namespace

void landlordFollowBomb(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& l = planOf(e, kLandlord);
    const int bl = bombsOf(l);
    if (hands(e, kLandlord) <= 1) {
        landlordBombBack(e);
        return;
    }
    if (ai.lastMoverSeat == 2) {
        // The allowed distance grows with the landlord's bombs but stops at 3: with 2 bombs the
        // before-farmer must need at most 2 plays, with 5 bombs still at most 3.
        if (hands(e, kBeforeFarmer) <= (bl < 3 ? bl : 3)) landlordBombBack(e);
        return;
    }
    if (ai.afterFarmerOutlook[1] == 0x80) {
        if (hands(e, kAfterFarmer) <= bl) {
            landlordBombBack(e);
            return;
        }
        if (ai.afterLandlordCardCount == 1 && ai.landlordHoldsTopSingle) {
            const int slots = kickerSlots(l);
            if (l.singleCount() < slots + 1) {
                landlordBombBack(e);
                return;
            }
            // Counts the singles that the farmers' top single beats. With 1 kicker slot, singles
            // 4, 7 and 13 and a farmer top single of 11, two lie below, which is within slots + 1,
            // so the landlord bombs. When too many lie below, the return also skips the
            // before-farmer test at the end.
            int below = 0;
            for (int i = 1; i <= l.singleCount(); ++i) below += l.at(hr::kSingles, i) < ai.farmerTopSingle;
            if (below <= slots + 1) landlordBombBack(e);
            return;
        }
    }
    if (hands(e, kBeforeFarmer) == 1 && feedBeforeFarmerFinds(e)) landlordBombBack(e);
}

void afterFarmerFollowBomb(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& a = planOf(e, kAfterFarmer);
    const int ha = hands(e, kAfterFarmer);
    const bool toppable = farmerBombsToppable(e, kAfterFarmer);
    const bool landlordArmed = armed(planOf(e, kLandlord));
    // Tested before the partner check, so at 0 plays the farmer goes over even its partner's bomb.
    if (ha == 0) {
        beatBomb(e, a);
        return;
    }
    if (ha == 1 && hands(e, kLandlord) <= 1) {
        if (!toppable) beatBomb(e, a);
        return;
    }
    // A partner's bomb is left standing unless both outlook entries are set and the landlord is
    // not armed. Past this line the bomb to beat is either the landlord's or one worth taking over
    // from the partner.
    if (ai.lastMoverSeat == 1 && (ai.afterFarmerOutlook[1] == 0 || landlordArmed || ai.afterFarmerOutlook[2] == 0))
        return pass(e);
    if (ha == 1) {
        if (!(ai.landlordOutlook[1] && toppable)) beatBomb(e, a);
        return;
    }
    // When no bomb of the plan is high enough, control goes on to the general tests below instead
    // of passing at once.
    if (hands(e, kBeforeFarmer) == 0 && beatBomb(e, a)) return;
    if (hands(e, kBeforeFarmer) == 1) {
        if (secondRevision(e)) {
            // The second revision feeds the partner first and then bombs
            // with the working inventory's bomb when the landlord cannot
            // top it, or when the after-farmer's bombs outnumber the landlord's.
            if (feedBeforeFarmerFinds(e)) {
                noteVariant(e, 4);
                if (ai.landlordOutlook[1] == 0 || !toppable) {
                    afterFarmerRec3Bomb(e);
                    return;
                }
                const int bl = bombs(e, kLandlord);
                // Both counts must exceed the landlord's bombs: against 1 bomb, the farmer needs
                // at least 2 and the landlord must still need at least 2 plays. Otherwise the
                // general tests below decide.
                if (bombsOf(a) > bl && hands(e, kLandlord) > bl && afterFarmerRec3Bomb(e)) return;
            }
        } else if (!(toppable && ai.landlordOutlook[1]) && feedBeforeFarmerFinds(e)) {
            afterFarmerRec3Bomb(e);
            return;
        }
    }
    if (hands(e, kLandlord) == 0 || landlordArmed) return pass(e);
    if (ai.afterFarmerOutlook[2] && beatBomb(e, a)) return;
    if (ai.beforeFarmerOutlook[1] == 0) return pass(e);
    if (ai.beforeLandlordTopSingle == 0) {
        const uint8_t p = e.afterLandlordRec[2]->first(hr::kPairs);
        // Without a top single, the partner must be reachable through pairs: a pair of 6 under its
        // top pair of 13 lets the bomb go ahead. A p of 0 means there is no pair to lead and has
        // to be excluded, as it would compare lower than any top pair.
        if (!(ai.beforeLandlordTopPair && p && p < ai.beforeLandlordTopPair)) return pass(e);
    }
    beatBomb(e, a);
}

void beforeFarmerFollowBomb(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& b = planOf(e, kBeforeFarmer);
    const int hb = hands(e, kBeforeFarmer);
    const bool toppable = farmerBombsToppable(e, kBeforeFarmer);
    const bool landlordArmed = armed(planOf(e, kLandlord));
    if (hb == 0) {
        beatBomb(e, b);
        return;
    }
    if (hb == 1 && hands(e, kLandlord) <= 1) {
        if (!toppable) beatBomb(e, b);
        return;
    }
    if (ai.lastMoverSeat == 2 && (ai.beforeFarmerOutlook[1] == 0 || landlordArmed || ai.beforeFarmerOutlook[2] == 0))
        return pass(e);
    if (hb == 1) {
        // The same condition as the after-farmer's at one play left, written the other way round:
        // hold back just when the landlord's outlook entry is set and the bombs can be topped.
        if (ai.landlordOutlook[1] == 0 || !toppable) beatBomb(e, b);
        return;
    }
    if (hands(e, kLandlord) == 0 || landlordArmed) return pass(e);
    if (ai.beforeFarmerOutlook[2] && beatBomb(e, b)) return;
    if (ai.afterFarmerOutlook[1] == 0) return pass(e);
    if (ai.landlordHoldsTopSingle == 0 && ai.afterLandlordTopSingle) {
        beatBomb(e, b);
        return;
    }
    const uint8_t p = e.beforeLandlordRec[2]->first(hr::kPairs);
    // The pair must be lower than the partner's first pair, so that the partner can take it: 5
    // under 8 bombs, 9 over 8 leaves the buffer empty.
    if (ai.afterLandlordTopPair && !ai.landlordHoldsTopPair && p && p < e.afterLandlordRec[0]->first(hr::kPairs))
        beatBomb(e, b);
}

}  // namespace gameai
