// Follow routines against a pair (see FollowRoutines.h).
#include "FollowRoutines.h"

#include "BeatPickers.h"
#include "BombDecisions.h"
#include "FollowBombDecisions.h"
#include "FollowFront.h"
#include "FollowSupport.h"

namespace gameai {

namespace {

// Empties the buffer, so keys left behind by an earlier probe cannot go out as the answer. Callers
// write `return pass(e)` to drop the answer and leave the routine in one step.
void pass(RuleEngineState& e) { clearPlayBuffer(e); }

// Zero becomes 8 and a nonzero key is kept as it is, so 0 gives 8 but 5 gives 5: the result can
// lie below 8.
int floorOrEight(uint8_t key) { return key ? key : 8; }

// Whether the before-farmer, down to one play, would be beaten by the
// after-farmer's spare combinations anyway (the landlord need not spend).
bool beforeFarmerLastPlayIsLow(RuleEngineState& e) {
    const HandRecord& b = planOf(e, kBeforeFarmer);
    const HandRecord& a2 = *e.afterLandlordRec[2];
    // Requiring no triple keeps a kicker from being judged as the last play; a triple with a
    // kicker is compared by its triple rank below. The comparison is strict: a single 5 against a
    // first single 9 counts as low, 9 against 9 does not.
    if (b.singleCount() == 1 && b.tripleCount() == 0 && b.first(hr::kSingles) < a2.first(hr::kSingles)) return true;
    if (b.pairCount() == 1 && b.tripleCount() == 0 && b.first(hr::kPairs) < a2.first(hr::kPairs)) return true;
    return b.tripleCount() == 1 && b.first(hr::kTriples) < a2.first(hr::kTriples);
}

}  // namespace

// Works from cheap pairs to costly ones: plain pairs first, then pairs split from triples, lines
// and bombs. lastMoverSeat counts from the player to act, so here 1 is the after-farmer and 2 the
// before-farmer; in the farmers' routines the same numbers mean other players.
void landlordFollowPair(RuleEngineState& e) {
    if (followGoesInControl(e, kLandlord, FollowKind::Pair)) return landlordFollowPairInControl(e);
    const AIObject& ai = e.ai();
    const HandRecord& l = planOf(e, kLandlord);
    const HandRecord& l3 = *e.landlordRec[3];
    const HandRecord& l4 = *e.landlordRec[4];
    const uint8_t flp = ai.farmerLastPair;
    const uint8_t* duel = ai.landlordDuelTable;
    // The upper bound decides whether twos (rank 15) may be spent: 16 lets them in, 15 stops at
    // aces. Without a bomb in the plan the landlord holds twos back on this first try.
    if (beatWithPairInRange(e, l, l.bombCount() ? 16 : 15, flp)) return;
    // Bounds 16 and 15 leave just the triple of twos to split, and a rocket is required before
    // giving it up.
    if (l.rocketCount() && beatWithPairFromTriple(e, l, 16, 15)) return;
    if (beatWithPairFromPairLine(e, l4, floorOrEight(flp))) return;
    if (ai.lastMoverSeat == 1) {
        if (ai.afterFarmerOutlook[1]) {
            if (beatWithPairInRange(e, l, 16, flp) || landlordBombDecision(e)) return;
            // Placed after the plain pairs and the bomb decision but before the splitting tries,
            // so an armed landlord gives up the trick rather than break its hand. Duel entries of
            // 3 and 1 meet the test.
            if (armed(l) && duel[0] - duel[1] == 2 && ai.afterFarmerOutlook[1] == 0x40) return pass(e);
            if (beatWithPairInRange(e, l4, 16, flp)) return;
            if (ai.landlordHoldsTopPair && beatWithPairFromTriple(e, l, 16, flp)) return;
            // A rocket holder stops here, so neither the bomb split nor the l3 tries below are
            // reached.
            if (l.rocketCount()) return pass(e);
            if (landlordPairFromBomb(e, flp)) return;
        } else {
            // With the after-farmer's outlook at zero, a before-farmer outlook under 0x80
            // justifies nothing more than a bomb; if the decision declines, the empty buffer
            // passes.
            if (ai.beforeFarmerOutlook[1] < 0x80) {
                landlordBombDecision(e);
                return;
            }
            if (!feedBeforeFarmerFinds(e)) return pass(e);
            if (beatWithPairInRange(e, l, 16, flp) || landlordBombDecision(e) || beatWithPairInRange(e, l4, 16, flp) ||
                beatWithPairFromTriple(e, l, 16, flp) || landlordPairFromBomb(e, flp))
                return;
        }
        // Reached when the tries of either branch found nothing. The second call lowers the floor
        // to 3, admitting pairs that the flp floor had ruled out.
        if (beatWithPairInRange(e, l3, 16, flp) || beatWithPairInRange(e, l3, 16, 3)) return;
        return;
    }
    // Against the before-farmer with outlook zero, the landlord contests the trick only if flp is
    // above the pair on the table: on a pair of 9, flp 9 passes and flp 11 goes on.
    if (ai.beforeFarmerOutlook[1] == 0 && !(flp > ai.lastPlayKey)) return pass(e);
    if (beatWithPairInRange(e, l, 16, flp) || beatWithPairInRange(e, l4, 16, flp) || landlordBombDecision(e)) return;
    if (armed(l) && duel[0] - duel[1] == 2 && ai.beforeFarmerOutlook[1] == 0x40) return pass(e);
    if (landlordPairFromBomb(e, flp) || beatWithPairInRange(e, l3, 16, flp)) return;
    // Breaking l3 without the flp floor is the last resort; a rocket holder declines it while the
    // before-farmer still needs three or more plays.
    if (l.rocketCount() && hands(e, kBeforeFarmer) > 2) return pass(e);
    beatWithPairInRange(e, l3, 16, 3);
}

void landlordFollowPairInControl(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& l = planOf(e, kLandlord);
    const HandRecord& l3 = *e.landlordRec[3];
    const uint8_t flp = ai.farmerLastPair;
    const int hl = hands(e, kLandlord);
    // A count of zero while cards are still held means the plan has nothing but bombs left, so a
    // bomb is the answer.
    if (hl == 0) {
        landlordLeadBomb(e);
        return;
    }
    if (hl == 1) {
        // While both farmers still have plays besides bombs, the last pair goes out ahead of any
        // bomb. If either farmer is down to bombs, the bomb decision below is asked first.
        if (hands(e, kAfterFarmer) > 0 && hands(e, kBeforeFarmer) > 0 && beatWithPairInRange(e, l, 16, flp)) return;
        if (landlordBombDecision(e) || beatWithPairInRange(e, l, 16, flp) || beatWithPairFromPairLine(e, l, flp) ||
            beatWithPairFromTriple(e, l, 16, 15))
            return;
        return;
    }
    if ((ai.landlordOutlook[1] == 0x80 || ai.afterFarmerOutlook[1] || ai.beforeFarmerOutlook[1]) &&
        (ai.afterLandlordTopPair || ai.beforeLandlordTopPair) &&
        playKeyAbove(e, safeAbove(ai.landlordSafePairs, ai.lastPlayKey), 2))
        return;
    if (beatWithPairInRange(e, l, 16, flp)) return;
    if (ai.landlordHoldsTopPair) {
        // Taken as starting ranks, the three limits describe lines with the same top: 10 + 3, 11 +
        // 2 and 9 + 4 all reach 13. Such high lines may be broken for a pair while the landlord
        // holds the top pair.
        const bool highLines = l.first(hr::kPairLine4) >= 10 || l.first(hr::kPairLine3) >= 11 ||
                               l.first(hr::kPairLine5) >= 9;
        const bool farmersWithoutPairs = planOf(e, kAfterFarmer).pairCount() == 0 &&
                                         planOf(e, kBeforeFarmer).pairCount() == 0;
        if ((highLines || farmersWithoutPairs) && beatWithPairFromPairLine(e, l, flp)) return;
    }
    if (ai.lastMoverSeat == 2) {
        // The bomb tries come before the flp test, so a landlord willing to bomb does so even
        // where it would otherwise pass.
        if (ai.beforeFarmerOutlook[1] == 0) {
            if (landlordShouldBomb(e) || landlordBombDecision(e)) return;
            if (!(flp > ai.lastPlayKey)) return pass(e);
        }
        if (beatWithPairInRange(e, l, 16, flp) || landlordShouldBomb(e) || landlordBombDecision(e) ||
            beatWithPairFromPairLine(e, l, flp) || landlordPairFromBomb(e, flp) || beatWithPairInRange(e, l3, 16, flp))
            return;
        beatWithPairInRange(e, l, 16, 3);
        return;
    }
    // The before-farmer has already let this pair stand, so a pass gives the after-farmer the
    // lead. That is accepted unless the before-farmer's outlook is 0x80 or more, and even then if
    // its one remaining play is low.
    if (ai.afterFarmerOutlook[1] == 0) {
        if (ai.beforeFarmerOutlook[1] < 0x80) return pass(e);
        if (hands(e, kBeforeFarmer) == 1 && beforeFarmerLastPlayIsLow(e)) return pass(e);
    }
    if (landlordShouldBomb(e) || landlordBombDecision(e) || beatWithPairFromPairLine(e, l, flp) ||
        beatWithPairInRange(e, l3, 16, flp))
        return;
    beatWithPairInRange(e, l, 16, 3);
}

// Seat 1 is the landlord here and seat 2 the partner. Against the landlord the tries escalate up
// to splitting a bomb; over the partner's pair they run just far enough to keep the landlord from
// answering it cheaply.
void beforeFarmerFollowPair(RuleEngineState& e) {
    if (followGoesInControl(e, kBeforeFarmer, FollowKind::Pair)) return beforeFarmerFollowPairInControl(e);
    const AIObject& ai = e.ai();
    const HandRecord& b = planOf(e, kBeforeFarmer);
    const HandRecord& b0 = *e.beforeLandlordRec[0];
    const HandRecord& b3 = *e.beforeLandlordRec[3];
    const HandRecord& b4 = *e.beforeLandlordRec[4];
    const uint8_t l0 = landlordPairToLead(e);
    // The probe above may leave keys in the buffer. Its result is kept in l0, and the buffer has
    // to be empty before the first try, or a later pass would send the probe's keys.
    clearPlayBuffer(e);
    if (hands(e, kBeforeFarmer) < 3 && beatWithPairInRange(e, b, 15, 3)) return;
    if (ai.lastMoverSeat == 1) {
        // Aces can be beaten by no pair but twos, so a 14 opens the bound to 16; on a pair of 10
        // the bound of 15 keeps the twos at home.
        const int u = ai.lastPlayKey == 14 ? 16 : 15;
        if (beatWithPairInRange(e, b, u, l0)) return;
        const int l = floorOrEight(ai.landlordLastPair);
        if (beatWithPairFromPairLine(e, b4, l) || beatWithPairInRange(e, b4, u, l) || beatWithPairFromTriple(e, b, 16, 15) ||
            beatWithPairInRange(e, b, 16, l) || beatWithPairFromTriple(e, b, 16, l) || beforeFarmerBombDecision(e) ||
            beatWithPairInRange(e, b0, 16, l))
            return;
        // Last resort against the landlord, taken only when its outlook is nonzero: a bomb is
        // split first, and b3 is tried if that fails.
        if (ai.landlordOutlook[1] && !beatWithPairFromBomb(e, b, 13)) beatWithPairInRange(e, b3, 16, l);
        return;
    }
    // The partner's pair already reaches l0, so it is left standing unless the before-farmer is
    // armed, the partner's outlook is zero and its own exchange total is strictly lower: 2 against
    // 3 goes on, 3 against 3 passes.
    if (ai.lastPlayKey >= l0) {
        if (!armed(b) || ai.afterFarmerOutlook[1] ||
            duelTotalExchanges(ai.beforeLandlordDuelTable) >= duelTotalExchanges(ai.afterLandlordDuelTable))
            return pass(e);
    }
    if (beatWithPairInRange(e, b, 15, l0) || beatWithPairFromPairLine(e, b4, l0)) return;
    const uint8_t llp = ai.landlordLastPair;
    // Twos, triples and bombs are spent over the partner only if llp beats the partner's pair: on
    // a partner's 9, llp 9 ends here and llp 12 goes on.
    if (!(llp && llp > ai.lastPlayKey)) return;
    if (beatWithPairInRange(e, b, 16, l0) || beatWithPairInRange(e, b4, 16, l0) || beatWithPairFromTriple(e, b, 16, l0) ||
        beforeFarmerBombDecision(e) || beatWithPairFromBomb(e, b, llp) || beatWithPairInRange(e, b3, 16, llp))
        return;
    beatWithPairInRange(e, b, 16, 3);
}

void beforeFarmerFollowPairInControl(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& b = planOf(e, kBeforeFarmer);
    const HandRecord& b0 = *e.beforeLandlordRec[0];
    const HandRecord& b3 = *e.beforeLandlordRec[3];
    const HandRecord& b4 = *e.beforeLandlordRec[4];
    // When the twos are counted as singles, the bound of 15 keeps the ordinary tries from pairing
    // them; some later tries use 16 outright and may still take them.
    const int u = ai.beforeFarmerTwosAsSingles == 1 ? 15 : 16;
    const int hb = hands(e, kBeforeFarmer);
    const uint8_t llp = ai.landlordLastPair;
    if (hb == 0) {
        leadBombOf(e, b);
        return;
    }
    if (hb == 1) {
        if (beforeFarmerBombDecision(e)) return;
        // With two cards left, the pair is the whole hand and any winning pair finishes it, so the
        // floor drops to 3. Otherwise the pair must also respect llp.
        if (ai.beforeLandlordCardCount == 2 && beatWithPairInRange(e, b, 16, 3)) return;
        beatWithPairInRange(e, b, 16, llp);
        return;
    }
    if (hands(e, kLandlord) == 0) {
        if (!beatWithPairInRange(e, b, 16, 3)) beatWithPairInRange(e, b4, 16, 3);
        return;
    }
    const bool partners = ai.lastMoverSeat == 2;
    if (ai.landlordCardCount < 5 && ai.beforeFarmerOutlook[1] == 0x80 && partners) {
        // The partner is one play from finishing and its pair is not below llp, so an unarmed
        // before-farmer leaves it the trick.
        if (!armed(b) && hands(e, kAfterFarmer) == 1 && ai.lastPlayKey >= llp) return pass(e);
        if (ai.afterFarmerOutlook[1] == 0x80 && armed(*e.landlordRec[1])) return pass(e);
        if (playKeyAbove(e, safeHighest(ai.beforeFarmerSafePairs), 2)) return;
        if (beatWithPairInRange(e, b, 16, llp)) return;
        // A triple is split only when no single or pair kickers are waiting to be carried by it.
        if (ai.beforeFarmerSingleKickers == 0 && ai.beforeFarmerPairKickers == 0 && beatWithPairFromTriple(e, b, 16, llp))
            return;
        beforeFarmerBombDecision(e);
        return;
    }
    if (partners) {
        int l = llp;
        // Yields to the partner when its pair already holds against llp and its outlook is either
        // 0x80, or nonzero while the before-farmer's own is below 0x80. Being armed overrides
        // this.
        if (ai.lastPlayKey >= l && !armed(b)) {
            if (ai.afterFarmerOutlook[1] == 0x80 || (ai.afterFarmerOutlook[1] && ai.beforeFarmerOutlook[1] < 0x80))
                return pass(e);
        }
        if (ai.lastPlayKey >= e.landlordRec[0]->first(hr::kPairs) && ai.beforeLandlordTopSingle &&
            planOf(e, kLandlord).rocketCount() && duelTotalExchanges(ai.beforeLandlordDuelTable) > 1 &&
            hands(e, kLandlord) == 2)
            return pass(e);
        if ((ai.beforeFarmerOutlook[1] == 0x80 || ai.landlordOutlook[1]) && ai.beforeFarmerSafePairs[0]) {
            if (playKeyAbove(e, safeAbove(ai.beforeFarmerSafePairs, ai.lastPlayKey), 2)) return;
            // No safe pair above the play could be used, so the lowest-index safe entry replaces
            // llp as the floor for the next try and for the pair line at the end.
            l = ai.beforeFarmerSafePairs[0];
        }
        if (beatWithPairInRange(e, b, u, l) || beforeFarmerShouldBomb(e) || beforeFarmerBombDecision(e)) return;
        // Breaking lines, triples or bombs over a partner's pair is worth it only while llp is
        // higher than that pair.
        if (llp > ai.lastPlayKey &&
            (beatWithPairFromPairLine(e, b, llp) || beatWithPairFromTriple(e, b, 16, llp) ||
             beatWithPairFromTripleLine(e, b, llp) || beatWithPairInRange(e, b, 16, llp) ||
             beatWithPairFromBomb(e, b, llp) || beatWithPairInRange(e, b3, 16, llp)))
            return;
        if (l != 0) beatWithPairFromPairLine(e, b, l);
        return;
    }
    // From here the pair to beat is the landlord's, so no yielding is needed and safe pairs are
    // offered first.
    if ((ai.beforeFarmerOutlook[1] == 0x80 || ai.landlordOutlook[1]) &&
        playKeyAbove(e, safeAbove(ai.beforeFarmerSafePairs, ai.lastPlayKey), 2))
        return;
    if (ai.landlordOutlook[1] && ai.landlordHoldsTopPair && playKeyAbove(e, ai.beforeLandlordTopPair, 2)) return;
    if (beatWithPairInRange(e, b, u, llp) || beforeFarmerShouldBomb(e) || beforeFarmerBombDecision(e)) return;
    // A landlord one play from finishing must be stopped, so every kind of split is tried at the
    // llp floor before any lower pair is considered.
    if (hands(e, kLandlord) == 1 &&
        (beatWithPairInRange(e, b, 16, llp) || beatWithPairFromPairLine(e, b4, llp) || beatWithPairInRange(e, b4, 16, llp) ||
         beatWithPairFromTriple(e, b, 16, llp) || beatWithPairFromTripleLine(e, b, llp) ||
         beatWithPairFromBomb(e, b, llp) || beatWithPairInRange(e, b3, 16, llp)))
        return;
    if (beatWithPairInRange(e, b, 16, 3)) return;
    const int l = floorOrEight(llp);
    // Splits with a limited cost: triples from 10 upward, then b4 and b0 pairs. Smaller triples
    // and triple lines wait until the landlord's outlook is known to be nonzero.
    if (beatWithPairFromPairLine(e, b4, l) || beatWithPairFromTriple(e, b, 16, 10) || beatWithPairInRange(e, b4, 16, 3) ||
        beatWithPairInRange(e, b0, 15, 3))
        return;
    if (ai.landlordOutlook[1] == 0) return pass(e);
    if (beatWithPairFromTripleLine(e, b, 3) || beatWithPairFromTriple(e, b, 16, 3)) return;
    beatWithPairInRange(e, b3, 16, llp);
}

bool afterFarmerPartnerBomb(RuleEngineState& e, int partnerCardLimit, bool outnumberRule) {
    const AIObject& ai = e.ai();
    if (hands(e, kBeforeFarmer) != 1 || ai.beforeLandlordCardCount > partnerCardLimit) return false;
    if (!feedBeforeFarmerFinds(e)) return false;
    const HandRecord& a = planOf(e, kAfterFarmer);
    // The bomb is held back only when the landlord's outlook is nonzero and its bombs could top
    // this one. If either part is false, leading the bomb settles the routine.
    if (!(ai.landlordOutlook[1] && farmerBombsToppable(e, kAfterFarmer)) && leadBombOf(e, a)) return true;
    if (outnumberRule && secondRevision(e)) {
        const int bl = bombs(e, kLandlord);
        // Second chance by numbers: two bombs against the landlord's one, with the landlord at two
        // or more plays, go ahead despite the risk of being topped. Equal bomb counts do not.
        if (bombsOf(a) > bl && hands(e, kLandlord) > bl && leadBombOf(e, a)) return noteVariant(e, 1);
        // The caller carries on with its own tries after a false result, so the buffer is emptied
        // first.
        clearPlayBuffer(e);
    }
    return false;
}

void afterFarmerFollowPair(RuleEngineState& e) {
    // Runs before the control check, so both the careful and the in-control routine get this step.
    if (afterFarmerPartnerBomb(e, 2, true)) return;
    if (followGoesInControl(e, kAfterFarmer, FollowKind::Pair)) return afterFarmerFollowPairInControl(e);
    const AIObject& ai = e.ai();
    const HandRecord& a = planOf(e, kAfterFarmer);
    const HandRecord& a3 = *e.afterLandlordRec[3];
    const uint8_t key = ai.lastPlayKey, llp = ai.landlordLastPair;
    if (ai.lastMoverSeat == 2) {
        // The before-farmer moves next, ahead of the landlord. If farmerLastPair beats the
        // landlord's pair, the answer is left to it: on a pair of 8, a farmerLastPair of 10
        // passes.
        if (ai.farmerLastPair > key) return pass(e);
        if (hands(e, kBeforeFarmer) == 1 && feedBeforeFarmerFinds(e) && ai.landlordHoldsTopPair &&
            playKeyAbove(e, ai.afterLandlordTopPair, 2))
            return;
        // The partner's first pair in this record falls short of llp, so the after-farmer takes on
        // the blocking itself, down to splitting a bomb.
        if (llp && e.beforeLandlordRec[3]->first(hr::kPairs) < llp) {
            if (beatWithPairInRange(e, a, 16, llp) || beatWithPairFromPairLine(e, a, llp) ||
                beatWithPairFromTriple(e, a, 16, llp) || afterFarmerBombNow(e) || beatWithPairFromBomb(e, a, llp) ||
                beatWithPairInRange(e, a3, 16, llp) || beatWithPairInRange(e, a, 16, 3))
                return;
        }
        if (ai.landlordOutlook[1] == 0x80 && ai.landlordHoldsTopPair && playKeyAbove(e, ai.afterLandlordTopPair, 2)) return;
        const int u = key == 14 ? 16 : 15;
        if (beatWithPairInRange(e, a, u, 3) || beatWithPairFromPairLine(e, a, 3)) return;
        // The partner holds a pair that beats this one, so twos, bombs and triples are not spent.
        // The earlier tries failed, which leaves the buffer empty and makes this a pass.
        if (e.beforeLandlordRec[0]->first(hr::kPairs) > key) return;
        if ((ai.landlordOutlook[1] || duelTotalExchanges(ai.landlordDuelTable) <= 3) && beatWithPairInRange(e, a, 16, 3))
            return;
        if (afterFarmerBombNow(e) || beatWithPairFromTriple(e, a, 16, 3)) return;
        if (ai.landlordOutlook[1] && !beatWithPairFromBomb(e, a, 14)) beatWithPairInRange(e, a3, 16, 3);
        return;
    }
    if (hands(e, kAfterFarmer) < 3 && beatWithPairInRange(e, a, 15, 3)) return;
    // The landlord has already passed on the partner's pair, so passing here returns the lead to
    // the partner.
    if (ai.beforeFarmerOutlook[1]) return pass(e);
    const uint8_t* own = ai.afterLandlordDuelTable;
    const uint8_t* partner = ai.beforeLandlordDuelTable;
    // Cheap overtaking of the partner: pairs up to kings, with aces added once fewer than four
    // plays remain.
    auto lowPairs = [&] {
        return beatWithPairInRange(e, a, 14, 3) || (hands(e, kAfterFarmer) < 4 && beatWithPairInRange(e, a, 15, 3));
    };
    // Takes over when armed, or when its own duel gap and its third entry are both smaller than
    // the partner's. A gap of 3 - 2 = 1 against 4 - 1 = 3 satisfies the first half.
    if (armed(a) || (own[0] - own[1] < partner[0] - partner[1] && own[2] < partner[2])) {
        lowPairs();
        return;
    }
    if (duelTotalExchanges(partner) >= 4) {
        const HandRecord& l = planOf(e, kLandlord);
        // A landlord with no pairs, or none below twos, cannot answer cheaply, so kings may be
        // used; otherwise the next try stops at jacks.
        if ((l.pairCount() == 0 || l.first(hr::kPairs) == 15) && lowPairs()) return;
        beatWithPairInRange(e, a, 12, 3);
        return;
    }
    pass(e);
}

void afterFarmerFollowPairInControl(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& a = planOf(e, kAfterFarmer);
    const HandRecord& a0 = *e.afterLandlordRec[0];
    const HandRecord& a3 = *e.afterLandlordRec[3];
    const HandRecord& a4 = *e.afterLandlordRec[4];
    const int ha = hands(e, kAfterFarmer);
    const int u = ai.afterFarmerTwosAsSingles == 1 ? 15 : 16;
    const uint8_t key = ai.lastPlayKey, llp = ai.landlordLastPair;
    const bool partners = ai.lastMoverSeat == 1;
    const uint8_t* own = ai.afterLandlordDuelTable;
    if (ha == 0) {
        leadBombOf(e, a);
        return;
    }
    if (ha == 1) {
        if (afterFarmerBombNow(e) || beatWithPairInRange(e, a, 16, 3)) return;
        // With exactly three cards, splitting the triple leaves a single card to play. It is
        // allowed over the partner's pair, or over the landlord's when the landlord has under two
        // cards left.
        if (ai.beforeFarmerOutlook[1] == 0 && !(ai.landlordCardCount >= 2 && !partners) &&
            ai.afterLandlordCardCount == 3)
            beatWithPairFromTriple(e, a, 16, 3);
        return;
    }
    if (partners) {
        if (ai.beforeFarmerOutlook[1] == 0x80 && !armed(a)) {
            // Comparing with the second-highest safe pair means that overtaking the partner still
            // leaves another safe pair in reserve. Without that the partner, whose outlook is
            // 0x80, keeps the trick.
            const uint8_t second = safeSecondHighest(ai.afterFarmerSafePairs);
            if (duelTotalExchanges(own) == 0 && key < second && beatWithPairInRange(e, a, 16, 3)) return;
            if (duelTotalExchanges(own) == 1 && ha == 3 && a.pairCount() == 3 && key < second)
                beatWithPairInRange(e, a, 16, 3);
            else
                pass(e);
            return;
        }
        if (armed(planOf(e, kLandlord))) {
            // Going over a partner's aces would cost twos, which an unarmed after-farmer with more
            // than one exchange to come does not spend against an armed landlord.
            if (duelTotalExchanges(own) > 1 && !armed(a) && key == 14) return pass(e);
            if (duelExchangesOf(ai.beforeLandlordDuelTable, kDuelSingles) == 0 && ai.beforeFarmerOutlook[1] == 0x40)
                return pass(e);
            if (!armed(a)) {
                if (ai.landlordHoldsTopSingle && key == 14) return pass(e);
                // The upper bound is its own top single, not a fixed rank, so the pairs offered
                // stay low in front of an armed landlord.
                if (beatWithPairInRange(e, a, ai.afterLandlordTopSingle, 3)) return;
                if (hands(e, kBeforeFarmer) < 3) return pass(e);
            }
        }
        if (beatWithPairInRange(e, a, 10, 3)) return;
    }
    if (ai.afterFarmerOutlook[1] == 0x80 || (ai.landlordOutlook[1] && !partners)) {
        // Two pairs and nothing else: playing one now leaves the other as the final play, and
        // holding the top pair keeps the landlord from cutting in with a higher one.
        if (a.pairCount() == 2 && ha == 2 && kickerSlots(a) == 0 && ai.afterLandlordTopPair && !ai.landlordHoldsTopPair &&
            beatWithPairInRange(e, a, 16, 3))
            return;
        // When both farmers have pair exchanges outstanding with the landlord, the safe pairs are
        // not spent here.
        const bool bothContested = duelExchangesOf(own, kDuelPairs) && duelExchangesOf(ai.beforeLandlordDuelTable, kDuelPairs);
        if (!bothContested && playKeyAbove(e, safeAbove(ai.afterFarmerSafePairs, key), 2)) return;
    }
    if (ai.farmerLastPair > key) return pass(e);
    if (llp && e.beforeLandlordRec[0]->first(hr::kPairs) < llp) {
        if (beatWithPairInRange(e, a, 16, llp) || afterFarmerBombNow(e) || beatWithPairFromPairLine(e, a, llp) ||
            beatWithPairFromTriple(e, a, 16, llp) || beatWithPairFromBomb(e, a, llp) || beatWithPairInRange(e, a3, 16, llp) ||
            beatWithPairInRange(e, a, 16, 3))
            return;
    }
    if (beatWithPairInRange(e, a, u, 3)) return;
    if (ai.afterFarmerTwosAsSingles == 2 && key < 15 && leadKeys(e, 15, 2)) return;
    if (afterFarmerShouldBomb(e) || afterFarmerBombNow(e)) return;
    if (ai.afterFarmerSingleKickers == 0 && ai.afterFarmerPairKickers == 0 && beatWithPairFromTriple(e, a, 16, 15)) return;
    // Over the partner's pair, the routine goes further only if the partner's outlook is zero and
    // the landlord's is not.
    if (partners && (ai.beforeFarmerOutlook[1] || ai.landlordOutlook[1] == 0)) return pass(e);
    // Against the partner the pair line is the final try; the `|| partners` ends the routine
    // whether or not it found a pair.
    if (beatWithPairFromPairLine(e, a4, floorOrEight(llp)) || partners) return;
    if (beatWithPairInRange(e, a, 16, 3) || beatWithPairFromTriple(e, a, 16, 15)) return;
    // From here on the splits are costly, so they are skipped if the partner can beat the
    // landlord's pair itself.
    if (e.beforeLandlordRec[0]->first(hr::kPairs) > key) return;
    if (beatWithPairFromTriple(e, a, 16, 10)) return;
    if (ai.landlordOutlook[1] == 0) return;
    if (beatWithPairFromTriple(e, a, 16, 3)) return;
    // With the landlord under three plays, the first pair of a0 is offered before a bomb is broken
    // up as the very last try.
    if (hands(e, kLandlord) < 3 && playKeyAbove(e, a0.first(hr::kPairs), 2)) return;
    beatWithPairFromBomb(e, a, 14);
}

}  // namespace gameai
