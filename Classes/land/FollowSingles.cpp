// Follow routines against a single (see FollowRoutines.h). The single is the
// most common play and the one where the farmers coordinate most: the
// before-farmer aims to stay above the landlord's likely lead (the target key),
// the after-farmer feeds its partner or breaks high combinations for one card.
// Only these routines step the random register, so the same hand need not
// always answer the same way.
#include "FollowRoutines.h"

#include "BeatPickers.h"
#include "BombDecisions.h"
#include "FollowBombDecisions.h"
#include "FollowFront.h"
#include "FollowSupport.h"
#include "RuleEngineRandom.h"

#include <initializer_list>

namespace gameai {

namespace {

// An emptied play buffer is how these routines answer pass, so a pass also undoes whatever an
// earlier picker or trial call in the same routine wrote there.
void pass(RuleEngineState& e) { clearPlayBuffer(e); }
uint8_t key(RuleEngineState& e) { return e.ai().lastPlayKey; }
// The returned bool drives the || chains below: the first picker that succeeds ends the chain. The
// order of the operands is therefore the order of preference, and swapping two of them changes the
// card played.
bool single(RuleEngineState& e, uint8_t k) { return playKeyAbove(e, k, 1); }
// The single 2 when the role plays its 2s as singles.
bool singleTwo(RuleEngineState& e, uint8_t twosFlag) { return twosFlag && key(e) < 15 && leadKeys(e, 15); }
// Steps the register and reads the low four bits of its first byte.
int randomLowBits(RuleEngineState& e) {
    // The step comes before the read, so each draw sees a fresh state. A draw added or moved on
    // one path also shifts the values that later decisions read.
    stepRandomRegister(e);
    // The mask leaves 0 to 15, so a caller testing < 2 accepts 2 of 16 values and one testing == 0
    // accepts 1 of 16.
    return e.ai().randomRegister[0] & 0x0F;
}
// The sum is computed as int, hence the cast. Callers try the floor k2(k) before k itself to
// prefer a card strictly above the target to one that merely equals it; with k at 0 the first
// floor becomes 1.
uint8_t k2(uint8_t k) { return static_cast<uint8_t>(k + 1); }

// The landlord's careful list for low hands without top single and bombs.
bool landlordLowBreaks(RuleEngineState& e, const HandRecord& l) {
    // The last number in each call is the lowest key accepted. Triples are tried twice, from 13
    // and then from 10, with the pair line between them, so a high triple is split first and a
    // pair only when nothing else serves.
    return beatWithSingleFromTriple(e, l, 16, 13) || beatWithSingleFromPairLine(e, l, 10) ||
           beatWithSingleFromTriple(e, l, 16, 10) || beatWithSingleFromLongStraight(e, l, 9) ||
           beatWithSingleFromPair(e, l, 16, 9);
}

// The landlord's rocket is checked first and rules out everything, even a bomb of the highest
// rank. After that the farmer's own rocket is enough; otherwise its last bomb must be strictly
// higher than the landlord's first one, since equal keys do not pass.
bool afterFarmerBombOnTop(RuleEngineState& e) {
    const HandRecord& a = planOf(e, kAfterFarmer);
    if (planOf(e, kLandlord).rocketCount()) return false;
    return a.rocketCount() || a.last(hr::kBombs) > e.landlordRec[3]->first(hr::kBombs);
}

// The partner's last combination is higher than the after-farmer's spare one
// of the same size (judged by the partner's card count: 1 single, 2 pair).
bool partnerOutranksSpare(RuleEngineState& e) {
    // A first key of 0 means there is no spare combination and gives false, as does any partner
    // card count other than 1 or 2. With one partner card, a spare single 7 against the partner's
    // 9 gives true, while 9 against 9 gives false.
    const AIObject& ai = e.ai();
    const HandRecord& a2 = *e.afterLandlordRec[2];
    const HandRecord& b = planOf(e, kBeforeFarmer);
    if (ai.beforeLandlordCardCount == 1) return a2.first(hr::kSingles) && a2.first(hr::kSingles) < b.first(hr::kSingles);
    if (ai.beforeLandlordCardCount == 2) return a2.first(hr::kPairs) && a2.first(hr::kPairs) < b.first(hr::kPairs);
    return false;
}

// The result is an upper limit for beatWithSingle. Both conditions must hold for the tighter 96;
// if either fails, the limit is 112.
uint8_t landlordSmallJokerCap(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    return (ai.landlordOutlook[1] == 0 && e.landlordRec[0]->first(hr::kSingles) == kEngineSmallJoker) ? 96 : 112;
}

}  // namespace

// k is the floor for every attempt, so whatever is chosen reaches the farmers' top single. Loose
// singles come first, then pairs, triples and the longer groups, which cost more to split. Both
// landlord routines call this only with k nonzero.
bool landlordBreakForSingle(RuleEngineState& e, uint8_t k) {
    const HandRecord& l = planOf(e, kLandlord);
    const uint8_t top = e.ai().landlordHoldsTopSingle;
    // The top single skips the range search, so it needs its own floor test: with k at 13 a top of
    // 12 is not played, and a top of 0 drops out the same way.
    return beatWithSingleInRange(e, l, 112, k) || (top >= k && single(e, top)) || beatWithSingleFromPair(e, l, 16, k) ||
           beatWithSingleFromTriple(e, l, 16, k) || beatWithSingleFromTripleLine(e, l, k) ||
           beatWithSingleFromPairLine(e, l, k) || beatWithSingleFromLongStraight(e, l, k);
}

// The steps run from cheap to costly: reach the farmers' top single, shed loose singles under a
// rising limit, split groups, and only then act by who played last. The partner of that player
// decides how much effort the landlord spends. Leaving without a successful picker is a valid
// outcome.
void landlordFollowSingle(RuleEngineState& e) {
    if (followGoesInControl(e, kLandlord, FollowKind::Single)) return landlordFollowSingleInControl(e);
    const AIObject& ai = e.ai();
    const HandRecord& l = planOf(e, kLandlord);
    const HandRecord& l4 = *e.landlordRec[4];
    const uint8_t k = ai.farmerTopSingle;
    const uint8_t* duel = ai.landlordDuelTable;
    // This applies only while the table card is below the farmers' top single. If the whole chain
    // fails, control falls through to the ordinary steps, unlike the matching block in
    // landlordFollowSingleInControl, which returns in any case.
    if (k && key(e) < k) {
        if (landlordBreakForSingle(e, k) || (ai.landlordOutlook[1] && landlordBombDecision(e)) ||
            beatWithSingleInRange(e, l4, 112, k) || singleFromTopGroups(e, l) || beatWithSingleFromStraight(e, l, k))
            return;
    }
    // The count allows one loose single more than the kickers can absorb: with 2 kickers, 3
    // singles pass the test and 4 do not.
    if (l.singleCount() <= ai.landlordSingleKickers + 1 && ai.landlordHoldsTopPair && beatWithSingle(e, l, 96)) return;
    const int hl = hands(e, kLandlord);
    // The limit widens as the plan shrinks: 15 with four or more hands, 16 with three, 112 with
    // fewer. High singles are thus held back while there is still much to play.
    if (beatWithSingle(e, l, hl >= 4 ? 15 : hl == 3 ? 16 : 112)) return;
    if (beatWithPairNextToStraight(e, l) || singleTwo(e, ai.landlordTwosAsSingles) || beatWithSingleFromSpareTriple(e, l))
        return;
    if (ai.landlordHoldsTopSingle == 0 && ai.landlordHoldsTopPair == 15 && duelTotalExchanges(duel) < 4 &&
        beatWithSingle(e, l, 96))
        return;
    if (armed(l) && beatWithSingle(e, l, 112)) return;
    // The low breaks are tried here only for a weak hand. The same list is reached again further
    // down without this condition, after the tests for passing have had their say.
    const bool lowHand = ai.landlordHoldsTopSingle == 0 && !armed(l) && l.last(hr::kSingles) < 11;
    if (lowHand && landlordLowBreaks(e, l)) return;
    // Seat 2 is the after-farmer, the same value that beforeFarmerFollowSingle treats as its
    // partner. Every path inside this block returns, so the code below it handles only the other
    // cases.
    if (ai.lastMoverSeat == 2) {
        if (duelTotalExchanges(ai.beforeLandlordDuelTable) >= 3 && key(e) >= 13) return pass(e);
        if (beatWithSingleFromPair(e, l, 16, 12)) return;
        if (ai.beforeFarmerOutlook[1] != 0x80 && hands(e, kBeforeFarmer) >= 3) {
            const HandRecord& a = planOf(e, kAfterFarmer);
            // An after-farmer down to two cards that form a pair above the landlord's own first
            // pair, say 9 against 7, could go out on a pair lead. The landlord then tries
            // everything here, bomb included, instead of taking the early pass at 13 used just
            // below.
            if (ai.afterLandlordCardCount == 2 && a.pairCount() && e.landlordRec[3]->first(hr::kPairs) < a.first(hr::kPairs)) {
                if (beatWithSingle(e, l, 112) || beatWithSingleFromTriple(e, l, 16, 13) ||
                    beatWithSingleFromPairLine(e, l, 10) || beatWithSingleFromLongStraight(e, l, 9) ||
                    beatWithSingleFromPair(e, l, 16, 9) || landlordBombDecision(e) ||
                    beatWithSingleInRange(e, l4, 112, k))
                    return;
                singleFromTopGroups(e, l);
                return;
            }
            if (key(e) >= 13) return pass(e);
            beatWithSingleFromPair(e, l, 16, 9);
            return;
        }
        if (beatWithSingle(e, l, 112)) return;
        // The split of a triple at 15 comes before the duel test, so it can still happen when that
        // test would pass. The later breaks in this block apply only with exactly one triple in
        // the plan.
        if (armed(l)) {
            if (beatWithSingleFromTriple(e, l, 16, 15)) return;
            if (duel[0] - duel[1] == 2 && ai.beforeFarmerOutlook[1] == 0x40) return pass(e);
            if (l.tripleCount() == 1 &&
                (beatWithSingleFromLongStraight(e, l, 9) || beatWithSingleFromPair(e, l, 16, 9) ||
                 landlordBombDecision(e) || singleFromTopGroups(e, l)))
                return;
        }
        if (landlordLowBreaks(e, l) || landlordBombDecision(e)) return;
        // This pass stands after the breaks and the bomb decision but before the last resorts, so
        // only the alternative plan and the top groups are given up when the before-farmer's table
        // shows two or more single exchanges.
        if (duelExchangesOf(ai.beforeLandlordDuelTable, kDuelSingles) >= 2) return pass(e);
        if (beatWithSingleInRange(e, l4, 112, k)) return;
        singleFromTopGroups(e, l);
        return;
    }
    // The limit of 16 keeps this first attempt to ordinary cards and 2s. The same call with 112
    // comes only after the passes and the bomb decision have been weighed.
    if (beatWithSingle(e, l, 16)) return;
    if (ai.afterFarmerOutlook[1] == 0 && hands(e, kBeforeFarmer) > 1 &&
        ai.afterLandlordDuelTable[0] - ai.afterLandlordDuelTable[1] >= 2)
        return pass(e);
    if (landlordBombDecision(e) || beatWithSingleFromTriple(e, l, 16, 15)) return;
    // This pass needs all four conditions; feedBeforeFarmerFinds is evaluated last, only once the
    // cheaper tests hold.
    if (armed(l) && duel[0] - duel[1] == 2 && ai.afterFarmerOutlook[1] == 0x40 && !feedBeforeFarmerFinds(e))
        return pass(e);
    if (landlordBeatWithHighSingle(e) || landlordBeatWithSingleStepwise(e) || beatWithSingle(e, l, 112) ||
        beatWithSingleFromPairLine(e, l, 11) || beatWithSingleFromLongStraight(e, l, 9) ||
        beatWithSingleInRange(e, l4, 112, k))
        return;
    singleFromTopGroups(e, l);
}

// Here the hand count picks the plan. Zero hands goes straight to the bomb lead, one hand has a
// closed block that always returns, and more hands go through the bomb outlook, the farmers' top
// single and finally the breaks. Moving a step across those blocks changes which hands it applies
// to.
void landlordFollowSingleInControl(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& l = planOf(e, kLandlord);
    const HandRecord& l4 = *e.landlordRec[4];
    const uint8_t k = ai.farmerTopSingle;
    const uint8_t top = ai.landlordHoldsTopSingle;
    const int hl = hands(e, kLandlord);
    const int ha = hands(e, kAfterFarmer), hb = hands(e, kBeforeFarmer);
    if (hl == 0) {
        landlordLeadBomb(e);
        return;
    }
    if (hl == 1) {
        // When either farmer has no hands left in its plan, the bomb is considered before any
        // single; otherwise it waits until the safe and top singles have failed.
        if ((ha == 0 || hb == 0) && landlordBombDecision(e)) return;
        if (single(e, safeEntry(ai.landlordSafeSingles, 1))) return;
        if (top && (ai.beforeLandlordTopSingle || ai.afterLandlordTopSingle) && single(e, top)) return;
        if (beatWithSingleInRange(e, l, 112, k) || landlordBombDecision(e)) return;
        // With one card left the floor k is dropped, because playing the card ends the hand.
        if (ai.landlordCardCount == 1 && beatWithSingle(e, l, 112)) return;
        // A pair is split only if the alternative plan also has a pair and no triple. If that plan
        // has no pair at all, its singles from k up are tried instead; if it has both pairs and
        // triples, nothing is done here.
        if (l.pairCount() && l.tripleCount() == 0) {
            if (l4.pairCount() && l4.tripleCount() == 0) {
                if (single(e, l.first(hr::kPairs))) return;
            } else if (l4.pairCount() == 0 && beatWithSingleInRange(e, l4, 112, k)) {
                return;
            }
        }
        // With one triple, a lone pair may be split if it reaches k. With no singles and no pairs,
        // a single from the alternative plan is used if that plan has dissolved the triple;
        // otherwise one card is taken from the triple itself.
        if (l.tripleCount() == 1) {
            if (l.pairCount() == 1 && l.first(hr::kPairs) >= k && single(e, l.first(hr::kPairs))) return;
            if (l.singleCount() == 0 && l.pairCount() == 0) {
                if (l4.tripleCount() == 0 ? beatWithSingle(e, l4, 112) : single(e, l.first(hr::kTriples))) return;
            }
        }
        if (!armed(l)) {
            // Each candidate is one key from a longer group, tried only without bombs in the plan.
            for (uint8_t t : {l.first(hr::kPairLine4), l.first(hr::kPairLine3), l.straightTop(1)})
                if (single(e, t)) return;
        }
        return;
    }
    if (ai.landlordOutlook[1] == 0x80) {
        const bool farmerTop = ai.afterLandlordTopSingle || ai.beforeLandlordTopSingle;
        // The two branches differ in order. With a farmers' top single to reach, the bomb decision
        // comes before the plain use of the landlord's top single; with k at 0 the top single
        // comes first and the bomb after it.
        if (k) {
            if ((top == l.last(hr::kSingles) || top == l.last(hr::kPairs)) && single(e, top)) return;
            if (landlordBombDecision(e)) return;
            if (farmerTop && single(e, top)) return;
        } else {
            if (farmerTop && single(e, top)) return;
            if (landlordShouldBomb(e) || landlordBombDecision(e)) return;
        }
    }
    // This block always returns, even when nothing was found, so the code below runs only when k
    // is 0 or the table card already reaches k. The floors 8 and 9 at the end ignore k and accept
    // a card that merely beats the table.
    if (k && key(e) < k) {
        if (landlordBreakForSingle(e, k) || landlordBombDecision(e) || beatWithSingleInRange(e, l4, 112, k) ||
            singleFromTopGroups(e, l) || beatWithSingleInRange(e, *e.landlordRec[0], 112, k) ||
            beatWithSingle(e, l, 112) || beatWithSingleFromPair(e, l, 16, 8))
            return;
        beatWithSingleFromTriple(e, l, 16, 9);
        return;
    }
    if (beatWithSingle(e, l, 112) || beatWithPairNextToStraight(e, l) || singleTwo(e, ai.landlordTwosAsSingles) ||
        beatWithSingleFromSpareTriple(e, l) || single(e, top))
        return;
    if (landlordShouldBomb(e) || landlordBombDecision(e) || beatWithSingleFromPair(e, l, 16, 15) ||
        beatWithSingleFromTriple(e, l, 16, 15))
        return;
    if (hl == 1 && (beatWithSingleFromPair(e, l, 16, 10) || beatWithSingleFromTriple(e, l, 16, 10))) return;
    if (top == 0 && !armed(l) && l.last(hr::kSingles) < 11 && landlordLowBreaks(e, l)) return;
    // This pair of last resorts is shared by the tests below, which look at the farmer who did not
    // play last: if that one has fewer than two hands, the landlord digs into the alternative plan
    // and the top groups.
    auto lastTwo = [&] { return beatWithSingle(e, l4, 112) || singleFromTopGroups(e, l); };
    if (ai.lastMoverSeat == 1) {
        if (ha < 2 && lastTwo()) return;
        if (feedBeforeFarmerFinds(e) && lastTwo()) return;
    } else if (hb < 2 && lastTwo()) {
        return;
    }
    const bool farmerBombs = armed(*e.afterLandlordRec[3]) || armed(*e.beforeLandlordRec[3]);
    // The final break is limited to a landlord holding a rocket while a farmer's record shows
    // bombs. Its result is not used because nothing follows it.
    if (l.rocketCount() && farmerBombs) beatWithSingleFromPair(e, l, 16, 9);
}

// The parameter l is the floor key here, although l names the landlord's plan in other routines.
// Pairs are left out on purpose of order: the callers try them before coming here.
bool beforeFarmerBreakForSingle(RuleEngineState& e, uint8_t l) {
    const HandRecord& b = planOf(e, kBeforeFarmer);
    return beatWithSingleFromTriple(e, b, 16, l) || beatWithSingleInRange(e, b, 15, l) ||
           beatWithSingleFromTripleLine(e, b, l) || beatWithSingleFromLongStraight(e, b, l) ||
           beatWithSingleFromPairLine(e, b, l);
}

// t is the target key that the before-farmer wants to reach. The search goes from an occasional
// cheap single, through floors raised by what the landlord has passed on, to t itself, and only
// then splits pairs and larger groups. It returns false without a play so that callers can go on
// to jokers and bombs.
bool beforeFarmerBeatFromLow(RuleEngineState& e, uint8_t t) {
    const AIObject& ai = e.ai();
    const HandRecord& b = planOf(e, kBeforeFarmer);
    const int u = ai.landlordOutlook[1] ? 16 : 15;
    const uint8_t passed = ai.landlordPassedSingle;
    // The occasional cheap single has no floor at t, so it may fall short of the target. At ten or
    // more landlord cards it is drawn for 2 of 16 values, at six to nine for 1 of 16; below six
    // the register is not stepped at all.
    if (ai.landlordCardCount >= 10) {
        if (randomLowBits(e) < 2 && beatWithSingle(e, b, 15)) return true;
    } else if (ai.landlordCardCount >= 6) {
        if (randomLowBits(e) == 0 && beatWithSingle(e, b, 15)) return true;
    }
    if (ai.landlordCardCount >= 13 && (beatWithSingleInRange(e, b, u, 13) || beatWithSingleInRange(e, b, u, 12)))
        return true;
    // A key the landlord has passed on lifts the floor above t. With passed at 13 and t at 10, the
    // floors tried are 13, 12, 11 and then 10, so the card most likely to hold is preferred and t
    // remains the fallback.
    if (passed >= 13 && t < 13 && beatWithSingleInRange(e, b, u, 13)) return true;
    if (passed >= 12 && t < 12 && beatWithSingleInRange(e, b, u, 12)) return true;
    if (beatWithSingleInRange(e, b, u, k2(t)) || beatWithSingleInRange(e, b, u, t) ||
        singleTwo(e, ai.beforeFarmerTwosAsSingles))
        return true;
    // The same raised floors now apply to splitting pairs. With passed at 12 and t at 10, 14 and
    // 13 are skipped, 12 and 11 are tried, and the line after the loop ends with 11 and 10.
    for (int m : {14, 13, 12, 11})
        if (passed >= m && t < m && beatWithSingleFromPair(e, b, 16, m)) return true;
    return beatWithSingleFromPair(e, b, 16, k2(t)) || beatWithSingleFromPair(e, b, 16, t) ||
           beforeFarmerBreakForSingle(e, t);
}

// The routine may leave the buffer empty, either by an explicit pass or because no picker
// succeeded. beforeFarmerFollowSingle tests the buffer afterwards and treats both outcomes alike.
void beforeFarmerAnswerPartnerSingle(RuleEngineState& e, uint8_t t) {
    const AIObject& ai = e.ai();
    const HandRecord& b = planOf(e, kBeforeFarmer);
    const uint8_t k = ai.landlordTopSingle;
    if (k == 0) {
        if (key(e) < t && hands(e, kBeforeFarmer) == 2 && beatWithSingle(e, b, 112)) return;
        // The partner's card is left alone once it equals or exceeds a single the landlord has
        // passed on. A recorded key of 0 satisfies this comparison for any table card.
        if (key(e) >= 15 || key(e) >= ai.landlordPassedSingle) return pass(e);
        if (key(e) < t) {
            // This draw is separate from the one inside beforeFarmerBeatFromLow, so a hand
            // reaching both steps the register twice. With even, independent draws, at least one
            // succeeds in 60 of 256 cases, about 23 percent.
            if (ai.landlordCardCount >= 10 && randomLowBits(e) < 2 && beatWithSingle(e, b, 15)) return;
            if (beforeFarmerBeatFromLow(e, t)) return;
            // Straights are checked from index 1, and the first top card that reaches t and beats
            // the table is taken, breaking that straight.
            for (int s = 1; s <= b.straightCount(); ++s)
                if (b.straightTop(s) >= t && single(e, b.straightTop(s))) return;
            beatWithSingle(e, b, 15);
            return;
        }
        beatWithSingle(e, b, 15);
        return;
    }
    if (key(e) < k) {
        if (beatWithSingleInRange(e, b, 112, k2(k)) || beatWithSingleInRange(e, b, 112, k) ||
            beatWithSingleFromPair(e, b, 16, k2(k)) || beatWithSingleFromPair(e, b, 16, k) ||
            beforeFarmerBreakForSingle(e, k))
            return;
        // The feed call serves only as a test. Whatever it put in the buffer is cleared before the
        // bomb is tried; without that, its lead could be left standing as the answer to this
        // single.
        if (ai.afterFarmerOutlook[1] && feedAfterFarmerOrLow(e)) {
            clearPlayBuffer(e);
            if (leadBombOf(e, b)) return;
        }
        if (singleFromTopGroups(e, b)) return;
        single(e, e.beforeLandlordRec[0]->first(hr::kSingles));
        return;
    }
    // The partner's card already reaches the landlord's top single, so only a modest card, limited
    // by 13, goes over it.
    beatWithSingle(e, b, 13);
}

void beforeFarmerFollowSingle(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const bool partners = ai.lastMoverSeat == 2;
    // A partner's joker is handled before the control test: two or more hands mean pass, and fewer
    // go to the control routine, where finishing may matter more.
    if (partners && key(e) >= 95) {
        if (hands(e, kBeforeFarmer) >= 2) return pass(e);
        return beforeFarmerFollowSingleInControl(e);
    }
    if (followGoesInControl(e, kBeforeFarmer, FollowKind::Single)) return beforeFarmerFollowSingleInControl(e);
    const HandRecord& b = planOf(e, kBeforeFarmer);
    const uint8_t k = ai.landlordTopSingle;
    if (armed(b) && duelTotalExchanges(ai.beforeLandlordDuelTable) < 5 && ai.landlordOutlook[1] == 0) {
        // Against the landlord the limit is 16. Over the partner it is 16 only while the partner's
        // card is below what the landlord passed on: with 12 passed, a partner's 10 allows 16, but
        // a 12 allows only 14.
        const int u = !partners ? 16 : (key(e) < ai.landlordPassedSingle ? 16 : 14);
        if (beatWithSingle(e, b, u)) return;
    }
    const int hb = hands(e, kBeforeFarmer);
    // With two hands left and only two or three cards, a single that reaches the landlord's top
    // key is preferred; failing that the second single of the plan is played. A partner's 2 or
    // higher is not covered this way.
    if (hb == 2 && (ai.beforeLandlordCardCount == 2 || ai.beforeLandlordCardCount == 3) &&
        !(partners && key(e) >= 15)) {
        if (beatWithSingleInRange(e, b, 112, k2(k)) || beatWithSingleInRange(e, b, 112, k) ||
            single(e, b.at(hr::kSingles, 2)))
            return;
    }
    const uint8_t t = followTargetKeyHigh(e);
    if (duelTotalExchanges(ai.beforeLandlordDuelTable) == 2 && ai.beforeLandlordTopPair && !ai.beforeLandlordTopSingle) {
        if (beatWithSingleInRange(e, b, 16, k2(k)) || beatWithSingleInRange(e, b, 16, k)) return;
        if (partners && key(e) >= 15) return pass(e);
        if (beatWithSingleInRange(e, b, 96, k)) return;
    }
    if (partners) {
        beforeFarmerAnswerPartnerSingle(e, t);
        // An empty buffer does not tell a deliberate pass from a failed search. With exactly two
        // hands left, both get a second chance with a single up to limit 16; with any other count
        // the answer is a pass.
        if (!playBufferEmpty(e)) return;
        if (hb != 2) return pass(e);
        if (!beatWithSingleInRange(e, b, 16, k2(k))) beatWithSingleInRange(e, b, 16, k);
        return;
    }
    if (beforeFarmerBeatFromLow(e, t)) return;
    const uint8_t key0 = key(e);
    // Over a 2, the search stops at limit 96 first. The landlord's small joker without a bomb
    // outlook then leads to a pass before the wider limit or a bomb is considered.
    if (key0 == 15) {
        if (beatWithSingle(e, b, 96)) return;
        if (k == 0 && e.landlordRec[0]->first(hr::kSingles) == kEngineSmallJoker && ai.landlordOutlook[1] == 0)
            return pass(e);
        if (beatWithSingle(e, b, 112) || beforeFarmerBombDecision(e) || beatWithSingleInRange(e, *e.beforeLandlordRec[4], 112, k))
            return;
        singleFromTopGroups(e, b);
        return;
    }
    if (key0 == kEngineBigJoker) {
        beforeFarmerBombDecision(e);
        return;
    }
    // No bomb or big joker is spent when the landlord has no bomb outlook and its record starts
    // its pairs or triples with 2s. Otherwise a single is tried before the bomb.
    if (key0 == kEngineSmallJoker) {
        const HandRecord& l3 = *e.landlordRec[3];
        if (ai.landlordOutlook[1] == 0 && (l3.first(hr::kTriples) == 15 || l3.first(hr::kPairs) == 15)) return pass(e);
        if (!beatWithSingle(e, b, 112)) beforeFarmerBombDecision(e);
        return;
    }
    if (beatWithSingleInRange(e, b, 16, t) || beatWithSingleFromPair(e, b, 16, t)) return;
    if (ai.landlordOutlook[1] == 0) {
        if (beatWithSingle(e, b, 16) || beatWithSingleFromPair(e, b, 16, t)) return;
        // A farmer holding a top single passes here instead of going on to the jokers, the bomb
        // and the top groups below.
        if (ai.beforeLandlordTopSingle) return pass(e);
    }
    if (beatWithSingleInRange(e, b, 112, t) || beforeFarmerBombDecision(e) || beatWithSingleInRange(e, b, 112, k) ||
        singleFromTopGroups(e, b) || beatWithSingle(e, b, 96))
        return;
    single(e, e.beforeLandlordRec[0]->first(hr::kSingles));
}

// As for the landlord, zero and one hand are closed cases. With more hands, the landlord's
// remaining strength is checked first, and the rest splits on whose card is on the table: the
// landlord's is fought with every means, the partner's mostly left alone.
void beforeFarmerFollowSingleInControl(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& b = planOf(e, kBeforeFarmer);
    const HandRecord& b0 = *e.beforeLandlordRec[0];
    const uint8_t k = ai.landlordTopSingle;
    const uint8_t top = ai.beforeLandlordTopSingle;
    const bool partners = ai.lastMoverSeat == 2;
    const int hb = hands(e, kBeforeFarmer);
    if (hb == 0) {
        leadBombOf(e, b);
        return;
    }
    if (hb == 1) {
        if (single(e, safeEntry(ai.beforeFarmerSafeSingles, 1))) return;
        if (top && ai.landlordHoldsTopSingle && single(e, top)) return;
        if (beatWithSingleInRange(e, b, 112, k2(k)) || beatWithSingleInRange(e, b, 112, k) || beforeFarmerBombDecision(e))
            return;
        // This covers a top single that does not beat the table, including none at all. Other
        // combinations must then be split, whereas a top single that does beat the table is played
        // right after this block.
        if (!(top > key(e))) {
            if (b.singleCount() == 0 && b.pairCount() == 0 && b.tripleCount() == 1 &&
                beatWithSingle(e, *e.beforeLandlordRec[4], 112))
                return;
            const uint8_t t = followTargetKeyHigh(e);
            if (partners && key(e) >= t) return pass(e);
            // Without a triple, the pair is split before the bomb is considered. With a triple,
            // the bomb decision comes first and the same pair splits follow it.
            if (b.tripleCount() == 0 && (beatWithSingleFromPair(e, b, 16, k2(t)) || beatWithSingleFromPair(e, b, 16, t)))
                return;
            if (beforeFarmerBombDecision(e) || beatWithSingleFromPair(e, b, 16, k2(t)) ||
                beatWithSingleFromPair(e, b, 16, t) || beforeFarmerBreakForSingle(e, t))
                return;
            single(e, b0.first(hr::kSingles));
            return;
        }
        single(e, top);
        return;
    }
    if (ai.beforeFarmerOutlook[1] == 0x80 && top && ai.landlordHoldsTopSingle && single(e, top)) return;
    if (hb == 2 && beatWithSingleInRange(e, b, 112, k)) return;
    if (hands(e, kLandlord) == 0) {
        beatWithSingle(e, b, 112);
        return;
    }
    if (ai.landlordCardCount < 5 && ai.beforeFarmerOutlook[1] == 0x80 && partners) {
        if (!armed(b) && key(e) >= k && key(e) > 14) return pass(e);
        // noteVariant stands last in the chain, so the variant is noted only after the safe single
        // has actually been found.
        if (secondRevision(e) && single(e, safeEntry(ai.beforeFarmerSafeSingles, 1)) && noteVariant(e, 5)) return;
        if (single(e, top) || beatWithSingle(e, b, 112) || beforeFarmerBombDecision(e)) return;
    }
    const uint8_t t = followTargetKeyHigh(e);
    if (!partners) {
        if (beatWithSingleInRange(e, b, 112, k2(t)) || beatWithSingleInRange(e, b, 112, t) ||
            singleTwo(e, ai.beforeFarmerTwosAsSingles) || beforeFarmerShouldBomb(e) || beforeFarmerBombDecision(e) ||
            beatWithSingleFromPair(e, b, 16, k2(t)) || beatWithSingleFromPair(e, b, 16, t))
            return;
        if (k && (beatWithSingleFromPair(e, b, 16, k2(k)) || beatWithSingleFromPair(e, b, 16, k) ||
                  beforeFarmerBreakForSingle(e, t) || single(e, b0.first(hr::kSingles))))
            return;
        if (beatWithSingleFromTriple(e, b, 16, 15) || single(e, top) || beforeFarmerBreakForSingle(e, t)) return;
        single(e, b0.first(hr::kSingles));
        return;
    }
    // The partner's card already reaches the target, so only a low single goes over it. The wider
    // limits of 16 or 112 are reached only when this farmer's outlook is 0x80 and the partner's is
    // nonzero but not 0x80.
    if (ai.afterFarmerOutlook[1] && key(e) >= t) {
        if (beatWithSingle(e, b, 14)) return;
        if (ai.afterFarmerOutlook[1] == 0x80 || ai.beforeFarmerOutlook[1] != 0x80) return pass(e);
        beatWithSingle(e, b, armed(planOf(e, kLandlord)) ? 16 : 112);
        return;
    }
    if (armed(planOf(e, kLandlord))) {
        if (key(e) > 14 && key(e) >= k) return pass(e);
    } else if (beatWithSingleInRange(e, b, 112, t)) {
        return;
    }
    if (singleTwo(e, ai.beforeFarmerTwosAsSingles) || beforeFarmerShouldBomb(e) || beforeFarmerBombDecision(e)) return;
    if (k && (beatWithSingleFromPair(e, b, 16, t) || beforeFarmerBreakForSingle(e, t))) return;
    if (key(e) >= 15) return pass(e);
    if (!beatWithSingleFromPair(e, b, 16, t)) beatWithSingle(e, b, 96);
}

// This matches beforeFarmerBreakForSingle, but the floor is read from the landlord's top single
// here instead of being passed in. Its caller reaches it only with that key nonzero and has
// already tried pairs.
bool afterFarmerBreakForSingle(RuleEngineState& e) {
    const HandRecord& a = planOf(e, kAfterFarmer);
    const uint8_t l = e.ai().landlordTopSingle;
    return beatWithSingleFromTriple(e, a, 16, l) || beatWithSingleInRange(e, a, 15, l) ||
           beatWithSingleFromTripleLine(e, a, l) || beatWithSingleFromLongStraight(e, a, l) ||
           beatWithSingleFromPairLine(e, a, l);
}

// The floors are fixed keys, not tied to the landlord's top single: first a 2 from a pair or
// triple, then a 14, then cards of 10 or more out of the lines. The pair at 14 is taken from the
// alternative plan, the rest from the main one.
bool afterFarmerBreakHigh(RuleEngineState& e) {
    const HandRecord& a = planOf(e, kAfterFarmer);
    return beatWithSingleFromPair(e, a, 16, 15) || beatWithSingleFromTriple(e, a, 16, 15) ||
           beatWithSingleFromTriple(e, a, 15, 14) || beatWithSingleFromPair(e, *e.afterLandlordRec[4], 15, 14) ||
           beatWithSingleFromTripleLine(e, a, 10) || beatWithSingleFromPairLine(e, a, 10);
}

// Takes one card from a triple whose other two join neighbouring pairs into a run of three pairs.
// With pairs of 7 and 8 and three 9s over a 5, it plays a 9 and keeps 77 88 99.
bool afterFarmerSingleFromTripleRun(RuleEngineState& e) {
    const HandRecord& r = *e.afterLandlordRec[4];
    auto hasPair = [&](int rank) {
        for (int i = 1; i <= r.pairCount(); ++i)
            if (r.at(hr::kPairs, i) == rank) return true;
        return false;
    };
    for (int i = 1; i <= r.tripleCount(); ++i) {
        const int t = r.at(hr::kTriples, i);
        // A triple of 2s is skipped because 2s do not take part in runs, and a triple not above
        // the table card could not beat it.
        if (t >= 15 || t <= key(e)) continue;
        // The three cases place the triple at the top, in the middle or at the bottom of the run.
        // The first triple that fits decides the result, and later ones are not tried.
        const bool run = (hasPair(t - 1) && hasPair(t - 2)) || (hasPair(t - 1) && hasPair(t + 1)) ||
                         (!hasPair(t - 1) && hasPair(t + 1) && hasPair(t + 2));
        if (run) return leadKeys(e, static_cast<uint8_t>(t));
    }
    return false;
}

void afterFarmerAnswerPartnerSingle(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& a = planOf(e, kAfterFarmer);
    const uint8_t k = ai.landlordTopSingle;
    if (hands(e, kBeforeFarmer) == 1) {
        if (ai.landlordOutlook[1] && !afterFarmerBombOnTop(e)) return pass(e);
        // The bomb is written first and then taken back unless the partner's last combination
        // outranks this farmer's spare one. Bombing over the partner thus stands only when the
        // partner can profit from the lead that follows.
        if (leadBombOf(e, a) && !partnerOutranksSpare(e)) pass(e);
        return;
    }
    if (ai.beforeFarmerOutlook[1] != 0) return pass(e);
    if (k && (beatWithSingle(e, a, 112) || beatWithSingleFromPair(e, a, 16, k) || beatWithSingleFromTriple(e, a, 16, k)))
        return;
    const uint8_t* partner = ai.beforeLandlordDuelTable;
    const uint8_t* own = ai.afterLandlordDuelTable;
    // The partner's total must exceed 3 and be at most two behind this farmer's: 4 against 6
    // qualifies, 4 against 7 does not. The single is tried inside the condition, so success skips
    // the block and keeps that play.
    if (duelTotalExchanges(partner) > 3 && duelTotalExchanges(partner) + 2 >= duelTotalExchanges(own) &&
        !beatWithSingle(e, a, 16)) {
        if (singleTwo(e, ai.afterFarmerTwosAsSingles)) return;
        // The split is made before it is judged. If it took the card of the top pair, the play is
        // cleared again so that the pair stays whole.
        if (beatWithSingleFromPair(e, a, 15, 3) && e.playBuffer[0] == ai.afterLandlordTopPair) pass(e);
    }
}

// A partner with one hand left is served first. Then come the control test, the partner's own
// single, and the case where only this farmer can reach the landlord's top key. What remains is
// chosen by the key on the table, usually asking whether the partner can beat it before costly
// cards are spent.
void afterFarmerFollowSingle(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& a = planOf(e, kAfterFarmer);
    const HandRecord& b = planOf(e, kBeforeFarmer);
    const uint8_t k = ai.landlordTopSingle;
    const bool partners = ai.lastMoverSeat == 1;
    if (hands(e, kBeforeFarmer) == 1) {
        if (afterFarmerPartnerBomb(e, 1, true)) return;
        if (feedBeforeFarmerFinds(e)) {
            if (hands(e, kAfterFarmer) == 1 && a.singleCount() == 1 && a.tripleCount() == 0 &&
                a.first(hr::kSingles) >= k && single(e, a.first(hr::kSingles)))
                return;
            if (ai.afterLandlordTopSingle > key(e)) {
                // With the partner able to go over the table card, or already holding the table,
                // this farmer stays out of the way; otherwise it plays its own top single.
                if (b.first(hr::kSingles) > key(e) || partners) return pass(e);
                single(e, ai.afterLandlordTopSingle);
                return;
            }
        }
    }
    if (ai.afterFarmerOutlook[0] >= 0x40 || followGoesInControl(e, kAfterFarmer, FollowKind::Single))
        return afterFarmerFollowSingleInControl(e);
    if (duelTotalExchanges(ai.afterLandlordDuelTable) == 2) {
        if (ai.farmerTopSingle > key(e)) return pass(e);
        if (!partners && beatWithSingleInRange(e, a, 96, k)) return;
        if (ai.afterLandlordTopPair && !ai.afterLandlordTopSingle && !(partners && ai.beforeFarmerOutlook[1]) &&
            beatWithSingleInRange(e, a, 96, k))
            return;
    }
    if (partners) return afterFarmerAnswerPartnerSingle(e);
    const uint8_t cap = landlordSmallJokerCap(e);
    // A bomb pays here because the partner's last combination beats the spare one that can be led
    // afterwards. It is used only if the landlord has no bomb outlook or this farmer's bombs
    // cannot be topped.
    if (hands(e, kBeforeFarmer) == 1 && partnerOutranksSpare(e)) {
        if ((ai.landlordOutlook[1] == 0 || !farmerBombsToppable(e, kAfterFarmer)) && leadBombOf(e, a)) return;
        if (ai.beforeLandlordCardCount == 1 && b.first(hr::kSingles) > key(e)) return pass(e);
    }
    // The partner cannot reach the landlord's top key, so stopping it falls to this farmer. The
    // block always returns and ends with splits that would not otherwise be worth their cost.
    if (k && !beforeFarmerHasAtLeastKey(e, k)) {
        if (beatWithSingleInRange(e, a, 112, k) || beatWithSingleFromPair(e, a, 16, k) ||
            beatWithSingleInRange(e, *e.afterLandlordRec[4], 112, k) || afterFarmerBreakForSingle(e) ||
            afterFarmerBombNow(e))
            return;
        const uint8_t s0 = e.afterLandlordRec[0]->first(hr::kSingles);
        if (s0 >= k && single(e, s0)) return;
        if (singleFromTopGroups(e, *e.afterLandlordRec[4]) || beatWithSingle(e, a, 112) ||
            beatWithSingleFromTriple(e, a, 16, k))
            return;
        beatWithSingleFromStraight(e, a, k);
        return;
    }
    if (hands(e, kBeforeFarmer) < 3 && b.singleCount() >= 2) {
        // The partner's own single is the upper limit, so the partner can still go over this card:
        // over a 6 with the partner holding a 10, the search stays under the 10. If neither
        // partner single beats the table, nothing is tried.
        if (b.first(hr::kSingles) > key(e)) beatWithSingle(e, a, b.first(hr::kSingles));
        else if (b.at(hr::kSingles, 2) > key(e)) beatWithSingle(e, a, b.at(hr::kSingles, 2));
        return;
    }
    const uint8_t key0 = key(e);
    const bool landlordBare = !armed(planOf(e, kLandlord));
    if (key0 == kEngineBigJoker) {
        afterFarmerBombNow(e);
        return;
    }
    if (key0 == kEngineSmallJoker) {
        if (beatWithSingle(e, a, 112)) return;
        // The partner is asked for a key of at least 111 before this farmer spends a bomb on the
        // small joker.
        if (beforeFarmerHasAtLeastKey(e, 111)) return pass(e);
        if (!afterFarmerBombNow(e)) beatWithSingle(e, a, 112);
        return;
    }
    if (key0 == 15) {
        if (beatWithSingle(e, a, 96)) return;
        if (beforeFarmerHasAtLeastKey(e, 95) ||
            (e.landlordRec[0]->first(hr::kSingles) == kEngineSmallJoker && ai.landlordOutlook[1] == 0))
            return pass(e);
        if (beatWithSingle(e, a, 112) || afterFarmerBombNow(e)) return;
        if (ai.landlordOutlook[1] == 0 ||
            (landlordBare && armed(a) && duelExchangesOf(ai.landlordDuelTable, kDuelSingles) >= 2))
            return pass(e);
        if (beatWithSingleInRange(e, a, 112, k) || singleFromTopGroups(e, a)) return;
        beatWithSingle(e, a, 112);
        return;
    }
    if (key0 == 14) {
        if (beatWithSingle(e, a, 16)) return;
        if (ai.afterFarmerTwosAsSingles) {
            // No comparison with the table is needed, since this branch runs only for key 14 and a
            // 2 is 15.
            leadKeys(e, 15);
            return;
        }
        const HandRecord& b0 = *e.beforeLandlordRec[0];
        // A loose 2 as the partner's first or second single can beat this card, so it is left to
        // the partner before any group is split.
        if (b0.at(hr::kSingles, 1) == 15 || b0.at(hr::kSingles, 2) == 15) return pass(e);
        if (afterFarmerBreakHigh(e) || beatWithSingle(e, a, cap)) return;
        // The big joker is kept back at this point; it comes into play only through the later
        // limit of 112 for a hand with bombs.
        if (ai.afterLandlordTopSingle != kEngineBigJoker && single(e, ai.afterLandlordTopSingle)) return;
        if (beforeFarmerHasAtLeastKey(e, k2(key0))) return pass(e);
        if ((armed(a) && beatWithSingle(e, a, 112)) || afterFarmerBombNow(e)) return;
        if (ai.landlordOutlook[1] == 0 ||
            (landlordBare && armed(a) && duelExchangesOf(ai.landlordDuelTable, kDuelSingles) >= 2))
            return pass(e);
        if (beatWithSingleInRange(e, a, 112, k) || beatWithSingleInRange(e, *e.afterLandlordRec[4], 112, k)) return;
        singleFromTopGroups(e, a);
        return;
    }
    if (beatWithSingle(e, a, 16) || beatWithPairNextToStraight(e, a)) return;
    if (ai.afterFarmerTwosAsSingles) {
        singleTwo(e, 1);
        return;
    }
    // Requiring at least two partner cards keeps the index count - 2 from going negative.
    if (ai.landlordHoldsTopSingle == 0 && ai.beforeLandlordCardCount >= 2 && !b.rocketCount()) {
        // The partner's card byte (suit nibble included), not its key, is
        // compared with the key of the play.
        const uint8_t nearEnd = static_cast<uint8_t>(e.beforeLandlordCards[ai.beforeLandlordCardCount - 2] & 0x7F);
        if (nearEnd < key0 && afterFarmerBreakHigh(e)) return;
    }
    if (hands(e, kAfterFarmer) == 2 && a.singleCount() == 0) {
        if (planOf(e, kLandlord).singleCount() >= 3 && beatWithSingleFromPair(e, a, 16, 3)) return;
        // The search runs on the partner's plan, so the card it writes belongs to the partner. The
        // pass that follows must clear the buffer; keeping it would play a card from the wrong
        // hand.
        if (beatWithSingle(e, b, 16)) return pass(e);
        if (beatWithSingleFromPair(e, a, 16, 14) || beatWithSingleFromPair(e, a, 16, 11)) return;
    }
    if (beforeFarmerHasAtLeastKey(e, k2(key0))) return pass(e);
    if (afterFarmerBreakHigh(e) || beatWithSingle(e, a, cap)) return;
    if (ai.afterLandlordTopSingle != kEngineBigJoker && single(e, ai.afterLandlordTopSingle)) return;
    if ((armed(a) && beatWithSingle(e, a, 112)) || afterFarmerBombNow(e)) return;
    if (ai.landlordOutlook[1] == 0) return pass(e);
    if (landlordBare && armed(a) && hands(e, kLandlord) >= 2) return pass(e);
    if (beatWithSingleInRange(e, a, 112, k) || singleFromTopGroups(e, a)) return;
    beatWithSingleFromStraight(e, a, k);
}

// The one-hand case returns on every path, and a partner with one hand left comes before any
// concern of this farmer's own. After that the routine separates the partner's card, where passing
// is common, from the landlord's, where splits and bombs are tried in turn.
void afterFarmerFollowSingleInControl(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& a = planOf(e, kAfterFarmer);
    const HandRecord& b = planOf(e, kBeforeFarmer);
    const uint8_t k = ai.landlordTopSingle;
    const uint8_t top = ai.afterLandlordTopSingle;
    const bool partners = ai.lastMoverSeat == 1;
    const int ha = hands(e, kAfterFarmer);
    if (ha == 0) {
        leadBombOf(e, a);
        return;
    }
    if (ha == 1) {
        if (afterFarmerBombOnTop(e) && leadBombOf(e, a)) return;
        if (k && single(e, top)) return;
        if (single(e, safeEntry(ai.afterFarmerSafeSingles, 1))) return;
        if (top && ai.landlordHoldsTopSingle && single(e, top)) return;
        if (beatWithSingle(e, a, 112)) return;
        const uint8_t p1 = a.first(hr::kPairs);
        if (ai.afterLandlordCardCount == 2 && p1 > key(e)) {
            const HandRecord& l = planOf(e, kLandlord);
            int below = 0;
            // Counts the landlord's singles below this farmer's last pair, since those are leads
            // the pair's cards could beat.
            for (int i = 1; i <= l.singleCount(); ++i) below += l.at(hr::kSingles, i) < p1;
            // Each triple can carry one single as a kicker, a line of two triples carries two and
            // a line of three carries three. Singles below 10 of 4, 6, 8 and 9 with one triple
            // leave 4 - 1 = 3 loose, so a pair of 10s is split; with three triples only 1 is loose
            // and the pair is kept.
            const int covers = l.tripleCount() + 2 * l.count(hr::kTripleLine2) + 3 * l.count(hr::kTripleLine3);
            const int loose = (below >= 2 && below > covers) ? below - covers : 0;
            if (loose < 2) {
                if (!single(e, top)) pass(e);
                return;
            }
            if (partners && hands(e, kBeforeFarmer) == 1) return pass(e);
            leadKeys(e, p1);
            return;
        }
        if (ai.afterLandlordCardCount == 3) beatWithSingleFromTriple(e, a, 16, 3);
        return;
    }
    if (hands(e, kBeforeFarmer) == 1) {
        if (!farmerBombsToppable(e, kAfterFarmer) && partnerOutranksSpare(e) && leadBombOf(e, a)) return;
        if (partners) return pass(e);
        if (b.first(hr::kSingles) > key(e)) return pass(e);
        if (single(e, safeEntry(ai.afterFarmerSafeSingles, 1)) || single(e, safeEntry(ai.afterFarmerSafeSingles, 2)) ||
            single(e, top))
            return;
    }
    if (hands(e, kLandlord) == 0 && !partners) {
        beatWithSingle(e, a, 112);
        return;
    }
    if (ai.afterFarmerOutlook[1] == 0x80) {
        if (top && ai.landlordHoldsTopSingle && ai.landlordOutlook[1] && single(e, top)) return;
        if (ha == 2 && beatWithSingle(e, a, 112)) return;
        if (ai.landlordCardCount <= 4) {
            // Both sides below share this list, but the partner's case runs it only after the pass
            // for a one-hand partner and the safe single. The bomb part is skipped when the
            // landlord's plan has a rocket, which would beat it.
            auto firstThree = [&] {
                return single(e, top) || beatWithSingle(e, a, 112) ||
                       (!planOf(e, kLandlord).rocketCount() && leadBombOf(e, a));
            };
            if (!partners) {
                if (firstThree() || (k && beatWithSingleFromStraight(e, a, k))) return;
            } else {
                if (hands(e, kBeforeFarmer) == 1) return pass(e);
                if (secondRevision(e) && single(e, safeEntry(ai.afterFarmerSafeSingles, 1)) && noteVariant(e, 5)) return;
                if (firstThree()) return;
            }
        }
    }
    if (partners) {
        if (ai.beforeFarmerOutlook[1] && duelTotalExchanges(ai.beforeLandlordDuelTable) < 3) return pass(e);
        if (armed(planOf(e, kLandlord))) {
            // Against a landlord with bombs, jokers are opened up by limit 112 only with fewer
            // than four hands; otherwise the limit is 16.
            if ((ha < 4 && beatWithSingle(e, a, 112)) || beatWithSingle(e, a, 16) || beatWithPairNextToStraight(e, a))
                return;
            // The 2 is led directly because this branch has already established that the table key
            // is below 15. Without the flag, or from 15 up, only a bomb remains.
            if (ai.afterFarmerTwosAsSingles == 0 || key(e) >= 15) afterFarmerBombNow(e);
            else leadKeys(e, 15);
            return;
        }
        if (beatWithSingle(e, a, 112) || beatWithPairNextToStraight(e, a) || singleTwo(e, ai.afterFarmerTwosAsSingles) ||
            afterFarmerShouldBomb(e) || afterFarmerBombNow(e))
            return;
        if (k == 0) return pass(e);
        if (beatWithSingleFromPair(e, a, 16, k) || leadBombOf(e, a)) return;
        beatWithSingleFromTriple(e, a, 16, k);
        return;
    }
    // With a landlord top single to stop, the bomb comes straight after loose singles and pairs,
    // ahead of the milder breaks that follow when k is 0 or these fail.
    if (k && (beatWithSingleInRange(e, a, 112, k) || beatWithSingleFromPair(e, a, 112, k) || leadBombOf(e, a) ||
              single(e, top)))
        return;
    if (beatWithSingleInRange(e, a, 112, k) || singleTwo(e, ai.afterFarmerTwosAsSingles) ||
        beatWithSingleFromPair(e, a, 16, 15) || beatWithPairNextToStraight(e, a) || afterFarmerSingleFromTripleRun(e) ||
        afterFarmerShouldBomb(e) || afterFarmerBombNow(e))
        return;
    // From here on the remaining plays split groups or use the highest cards, so they are skipped
    // if the partner can beat the table with a key at least one higher.
    if (beforeFarmerHasAtLeastKey(e, k2(key(e)))) return pass(e);
    if (beatWithSingle(e, a, 112) || beatWithSingleFromTriple(e, a, 16, 15) || single(e, top) ||
        beatWithSingleFromPair(e, a, 15, k) || beatWithSingleFromTriple(e, a, 16, k))
        return;
    beatWithSingleFromStraight(e, a, k);
}

}  // namespace gameai
