// Follow routines against a triple (see FollowRoutines.h).
#include "FollowRoutines.h"

#include <initializer_list>

#include "BeatPickers.h"
#include "BombDecisions.h"
#include "EnginePlayClassifier.h"
#include "FollowBombDecisions.h"
#include "FollowFront.h"
#include "FollowSupport.h"
#include "HandDecomposition.h"

namespace gameai {

namespace {

void pass(RuleEngineState& e) { clearPlayBuffer(e); }

// The triple from the lines of the record, 2..5 triples long, in the given order.
bool tripleFromLines(RuleEngineState& e, const HandRecord& r, std::initializer_list<int> lengths) {
    for (int length : lengths)
        if (beatWithTripleFromLine(e, r, length, 3)) return true;
    return false;
}

// The before-farmer is down to one play and the after-farmer's spare
// combination of its size cannot go under it, so the after-farmer cannot hand
// it the lead: the landlord need not answer the after-farmer's triple.
bool partnerCannotBeFed(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& a2 = *e.afterLandlordRec[2];
    const HandRecord& b = planOf(e, kBeforeFarmer);
    // The before-farmer's card count picks the combination to compare: at two cards, a lowest pair
    // of 6 goes under its 9 and the result is false. A count of 4 is compared by triples like 3,
    // and any other count is taken as impossible to feed.
    switch (ai.beforeLandlordCardCount) {
        case 1: return a2.first(hr::kSingles) >= b.first(hr::kSingles);
        case 2: return a2.first(hr::kPairs) == 0 || a2.first(hr::kPairs) >= b.first(hr::kPairs);
        case 3:
        case 4: return a2.first(hr::kTriples) == 0 || a2.first(hr::kTriples) >= b.first(hr::kTriples);
        default: return true;
    }
}

// With the before-farmer able to take the landlord's triple itself, the
// after-farmer leaves it when the partner's kickers fit too.
bool partnerTakesLandlordTriple(RuleEngineState& e, const HandRecord& b) {
    const AIObject& ai = e.ai();
    if (ai.lastPlayType == EPT_TRIPLE) return true;
    // A single kicker may also come out of a pair: without a loose single this falls through to
    // the pair count, which alone decides for a pair kicker.
    if (ai.lastPlayType == EPT_TRIPLE_SINGLE && b.singleCount()) return true;
    return b.pairCount() > 0;
}

}  // namespace

void landlordFollowTriple(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& l = planOf(e, kLandlord);
    const HandRecord& l3 = *e.landlordRec[3];
    // The bound is exclusive and 15 is the 2, so 15 keeps a triple of 2s back and 16 lets it in.
    // The routines raise the bound as the need grows.
    if (beatWithTripleInRange(e, l, 15, 3)) return;
    // A false result is not a pass: the search goes on below. The farmers' versions, in contrast,
    // are final.
    if (followTripleGoesInControl(e, kLandlord) && landlordFollowTripleInControl(e)) return;
    if (tripleFromLines(e, l, {3, 2, 4})) return;
    const bool againstBefore = ai.lastMoverSeat == 2;
    const bool farmerInControl = againstBefore ? ai.beforeFarmerOutlook[1] == 0x80 : ai.afterFarmerOutlook[1] == 0x80;
    if (!farmerInControl) {
        if (againstBefore) return pass(e);
        // The after-farmer's triple is answered here only if it could go on to feed a partner with
        // one hand left. The test clears the buffer, so it must stay ahead of the writes.
        if (!(hands(e, kBeforeFarmer) == 1 && feedBeforeFarmerFinds(e))) return pass(e);
        // The cost rises along the chain: 2s, a bomb, the working record, and last three cards out
        // of a four.
        if (beatWithTripleInRange(e, l, 16, 3) || landlordBombDecision(e) || beatWithTripleInRange(e, l3, 16, 3)) return;
        beatWithTripleFromBomb(e, l, 3);
        return;
    }
    if (beatWithTripleInRange(e, l, 16, 3) || landlordBombDecision(e)) return;
    if (ai.landlordOutlook[1]) {
        if (armed(l)) {
            if (againstBefore) {
                // An armed landlord opens its working record only against a mover close to going
                // out: at most two hands for the before-farmer, one for the after-farmer.
                if (countHandsForDecomposition(planOf(e, kBeforeFarmer)) <= 2) beatWithTripleInRange(e, l3, 16, 3);
                else pass(e);
                return;
            }
            if (countHandsForDecomposition(planOf(e, kAfterFarmer)) > 1) return pass(e);
        }
        beatWithTripleInRange(e, l3, 16, 3);
        return;
    }
    if (beatWithTripleInRange(e, l3, 16, 3)) return;
    const bool moverAtOnePlay = hands(e, againstBefore ? kBeforeFarmer : kAfterFarmer) == 1;
    if (moverAtOnePlay) beatWithTripleFromBomb(e, l, 3);
}

bool landlordFollowTripleInControl(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& l = planOf(e, kLandlord);
    const int ha = hands(e, kAfterFarmer), hb = hands(e, kBeforeFarmer);
    if (hands(e, kLandlord) == 1 && (ha == 0 || hb == 0) && landlordBombDecision(e)) return true;
    // When the 2s are planned as singles the first try leaves them alone; the last try of the
    // chain takes them after all, once both bomb tests have declined.
    const int u = ai.landlordTwosAsSingles ? 15 : 16;
    if (beatWithTripleInRange(e, l, u, 3) || landlordShouldBomb(e) || landlordBombDecision(e) ||
        beatWithTripleInRange(e, l, 16, 3))
        return true;
    if (ai.lastMoverSeat == 1) {
        // Reserves are at stake from here on. An after-farmer outlook below 0x40 ends the search
        // unless its partner is at one hand and can be fed; otherwise an armed landlord goes on
        // only when the mover is at one hand.
        if (ai.afterFarmerOutlook[1] < 0x40) {
            if (hb != 1 || partnerCannotBeFed(e)) return false;
        } else if (armed(l) && ha != 1) {
            return false;
        }
    } else if (ai.beforeFarmerOutlook[1] < 0x40 || (armed(l) && hb != 1)) {
        return false;
    }
    return beatWithTripleInRange(e, *e.landlordRec[4], 16, 3) || beatWithTripleInRange(e, *e.landlordRec[0], 16, 3) ||
           beatWithTripleInRange(e, *e.landlordRec[3], 16, 3);
}

void beforeFarmerFollowTriple(RuleEngineState& e) {
    if (followTripleGoesInControl(e, kBeforeFarmer)) return beforeFarmerFollowTripleInControl(e);
    const AIObject& ai = e.ai();
    const HandRecord& b = planOf(e, kBeforeFarmer);
    const HandRecord& b0 = *e.beforeLandlordRec[0];
    if (ai.lastMoverSeat == 1) {
        // Against aces, which are 14, only the 2s can win, so the bound opens to 16 at once.
        const int u = ai.lastPlayKey == 14 ? 16 : 15;
        if (beatWithTripleInRange(e, b, u, 3) || tripleFromLines(e, b, {2, 3, 4, 5}) || beforeFarmerBombDecision(e))
            return;
        if (!armed(b0) && beatWithTripleInRange(e, b0, 15, 3)) return;
        // The calls in the condition also write: a triple of 2s found in the plan ends the search,
        // and the inventory follows only if it holds no bomb.
        if (ai.landlordOutlook[1] && !beatWithTripleInRange(e, b, 16, 3) && !armed(b0)) beatWithTripleInRange(e, b0, 16, 3);
        return;
    }
    const HandRecord& l = planOf(e, kLandlord);
    // The partner's triple is topped only when the landlord's highest triple would beat it anyway,
    // the partner still has four hands or more, and this farmer's own duel takes fewer than three
    // exchanges. Even then the 2s stay back.
    if (l.tripleCount() && l.first(hr::kTriples) != 15 && ai.lastPlayKey < l.last(hr::kTriples) &&
        ai.afterLandlordTopTriple == 0 && hands(e, kAfterFarmer) >= 4 &&
        duelTotalExchanges(ai.beforeLandlordDuelTable) < 3) {
        beatWithTripleInRange(e, b, 15, 3);
        return;
    }
    pass(e);
}

void beforeFarmerFollowTripleInControl(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& b = planOf(e, kBeforeFarmer);
    const int hb = hands(e, kBeforeFarmer);
    if (hb == 0) {
        leadBombOf(e, b);
        return;
    }
    if (hb == 1) {
        if (!beforeFarmerBombDecision(e)) beatWithTripleInRange(e, b, 16, 3);
        return;
    }
    if (ai.lastMoverSeat == 2 && ai.afterFarmerOutlook[1] && !armed(b)) return pass(e);
    // The top triple goes ahead of the plan's search, unless it is 0 or the 2s.
    const uint8_t top = ai.beforeLandlordTopTriple;
    if (top && top != 15 && playKeyAbove(e, top, 3)) return;
    const int u = ai.beforeFarmerTwosAsSingles ? 15 : 16;
    if (beatWithTripleInRange(e, b, u, 3) || beforeFarmerShouldBomb(e) || beforeFarmerBombDecision(e) ||
        tripleFromLines(e, b, {2, 3, 4, 5}))
        return;
    if (ai.lastMoverSeat == 1 && ai.landlordOutlook[1]) {
        if (beatWithTripleInRange(e, b, 16, 3)) return;
        // A bomb in the plan keeps the two inventories closed unless the landlord is at one hand.
        if (hands(e, kLandlord) != 1 && armed(b)) return pass(e);
        if (!beatWithTripleInRange(e, *e.beforeLandlordRec[0], 16, 3)) beatWithTripleInRange(e, *e.beforeLandlordRec[3], 16, 3);
    }
}

void afterFarmerFollowTriple(RuleEngineState& e) {
    AIObject& ai = e.ai();
    const HandRecord& a = planOf(e, kAfterFarmer);
    if (hands(e, kBeforeFarmer) == 1) {
        // Treated as two cards for the rest of this choice, so a partner with
        // one play but several cards still counts as able to take a lead.
        if (ai.beforeLandlordCardCount != 1) ai.beforeLandlordCardCount = 2;
        if (afterFarmerPartnerBomb(e, 2, true)) return;
    }
    if (followTripleGoesInControl(e, kAfterFarmer)) return afterFarmerFollowTripleInControl(e);
    const HandRecord& b = planOf(e, kBeforeFarmer);
    const uint8_t key = ai.lastPlayKey;
    if (ai.lastMoverSeat == 2) {
        if (ai.beforeFarmerOutlook[1] == 0x80 && (b.at(hr::kTriples, 1) > key || b.at(hr::kTriples, 2) > key) &&
            partnerTakesLandlordTriple(e, b))
            return pass(e);
        const int u = key == 14 ? 16 : 15;
        if (beatWithTripleInRange(e, a, u, 3) || tripleFromLines(e, a, {3, 2, 4, 5})) return;
        // The 2s are held back only while the landlord's outlook is 0 and it has three hands or
        // more.
        if (!(ai.landlordOutlook[1] == 0 && hands(e, kLandlord) >= 3) && beatWithTripleInRange(e, a, 16, 3)) return;
        // The terms are a ladder with side effects: afterFarmerBombNow may choose the bomb, which
        // ends the chain, so their order is also the order of play.
        if (!(e.beforeLandlordRec[0]->first(hr::kTriples) > key) && !afterFarmerBombNow(e) && ai.landlordOutlook[1] &&
            !beatWithTripleInRange(e, a, 16, 3) && !armed(*e.afterLandlordRec[3]))
            beatWithTripleInRange(e, *e.afterLandlordRec[3], 16, 3);
        return;
    }
    if (ai.beforeFarmerOutlook[1] && !(ai.afterFarmerOutlook[1] && armed(a))) return pass(e);
    if (hands(e, kBeforeFarmer) < 4 && ai.landlordTopSingle == 0) return pass(e);
    // With the partner at 4 hands and this farmer at 5, 4 + 1 >= 5 holds and the triple is tried;
    // at 6 the partner's play is left alone.
    if (hands(e, kBeforeFarmer) + 1 >= hands(e, kAfterFarmer)) beatWithTripleInRange(e, a, 15, 3);
}

void afterFarmerFollowTripleInControl(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& a = planOf(e, kAfterFarmer);
    const HandRecord& b = planOf(e, kBeforeFarmer);
    const int ha = hands(e, kAfterFarmer);
    const bool partners = ai.lastMoverSeat == 1;
    if (ha == 0) {
        leadBombOf(e, a);
        return;
    }
    if (ha == 1) {
        if (afterFarmerBombNow(e) || beatWithTripleInRange(e, a, 16, 3)) return;
        if (hands(e, kBeforeFarmer) == 1 && partners) pass(e);
        return;
    }
    if (hands(e, kBeforeFarmer) == 1) {
        if (partners) return pass(e);
        if (b.first(hr::kTriples) > ai.lastPlayKey && partnerTakesLandlordTriple(e, b)) return pass(e);
    }
    const uint8_t top = ai.afterLandlordTopTriple;
    if (top && top != 15 && playKeyAbove(e, top, 3)) return;
    // Facing a rocket without a bomb of its own, the after-farmer holds its 2s back in the first
    // try, just as when they are planned as singles.
    const bool rocketAgainstBare = planOf(e, kLandlord).rocketCount() && !armed(a);
    const int u = (ai.afterFarmerTwosAsSingles || rocketAgainstBare) ? 15 : 16;
    if (beatWithTripleInRange(e, a, u, 3) || afterFarmerShouldBomb(e) || afterFarmerBombNow(e) ||
        tripleFromLines(e, a, {3, 2, 4, 5}))
        return;
    if (!partners && ai.landlordOutlook[1]) {
        if (beatWithTripleInRange(e, a, 16, 3)) return;
        if (hands(e, kLandlord) != 1 && armed(a)) return pass(e);
        if (!beatWithTripleInRange(e, *e.afterLandlordRec[0], 16, 3)) beatWithTripleInRange(e, *e.afterLandlordRec[3], 16, 3);
    }
}

}  // namespace gameai
