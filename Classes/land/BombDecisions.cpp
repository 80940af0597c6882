// Bomb decisions (see BombDecisions.h).
#include "BombDecisions.h"

#include "LeadPickers.h"
#include "PlayBufferWriter.h"
#include "RoleContext.h"

#include <initializer_list>

namespace gameai {

namespace {

int hands(RuleEngineState& e, int role) { return handsOfRole(e, role); }
int bombs(RuleEngineState& e, int role) { return bombsOf(planOf(e, role)); }
bool armed(const HandRecord& r) { return bombsOf(r) > 0; }

// The after-farmer's highest bomb cannot be topped by the landlord.
bool afterFarmerBombOnTop(RuleEngineState& e) {
    const HandRecord& a = planOf(e, kAfterFarmer);
    // A landlord rocket settles the question first, because not even the highest four could stay
    // on top of it.
    if (e.landlordRec[1]->rocketCount()) return false;
    return a.rocketCount() || a.last(hr::kBombs) > e.landlordRec[0]->first(hr::kBombs);
}

bool partnerFeedFinds(RuleEngineState& e) {
    // A trial run: the feeding lead is written into the play buffer just to learn whether one
    // exists, then wiped. Whatever the buffer held before the call is lost.
    const bool found = feedBeforeFarmer(e);
    clearPlayBuffer(e);
    return found;
}

// Either of the two partner-feeding leads finds a play (the buffer is left clear).
bool eitherFeedFinds(RuleEngineState& e) {
    if (partnerFeedFinds(e)) return true;
    const bool found = feedAfterFarmerOrLow(e);
    clearPlayBuffer(e);
    return found;
}

}  // namespace

bool landlordShouldBomb(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const int bl = bombs(e, kLandlord), hl = hands(e, kLandlord);
    const int r = ai.randomRegister[0] & 1;
    if (bl == 0 || hl < bl || hl == 1) return false;
    const int ha = hands(e, kAfterFarmer), hb = hands(e, kBeforeFarmer);
    if (ha == 0 || hb == 0) return false;
    if (bl == 1) {
        if (armed(*e.afterLandlordRec[3]) || armed(*e.beforeLandlordRec[3])) return false;
        if (ai.landlordOutlook[2] == 0 && ai.landlordOutlook[1] != 0x80) return false;
        clearPlayBuffer(e);
        // Both farmers must be far from finishing: at least 3 plays each when r is 0, at least 4
        // when r is 1.
        return !(ha <= r + 2 || hb <= r + 2);
    }
    if (hl > bl) {
        if (ai.landlordOutlook[1] == 0x80 && !landlordBombsToppable(e)) return false;
        // The farmer weighed here is the before-farmer when seat 2 moved last and the after-farmer
        // otherwise. The before-farmer needs a margin one play wider.
        const bool farmerA = ai.lastMoverSeat != 2;
        const int f = farmerA ? kAfterFarmer : kBeforeFarmer;
        const int margin = farmerA ? 1 : 2;
        const int hf = hands(e, f), bf = bombs(e, f);
        // Three answers: 1 bombs, 0 holds back, and -1 leaves the choice to the next rule. With
        // one farmer bomb, r 1 and margin 1, the farmer must need at least 4 plays for a 1.
        auto test = [&]() -> int {
            if (hf > bf + r + margin) {
                clearPlayBuffer(e);
                return 1;
            }
            if (farmerA && partnerFeedFinds(e)) return 0;
            return -1;
        };
        if (ai.landlordOutlook[2]) {
            const int t = test();
            if (t >= 0) return t == 1;
        }
        const uint8_t* d = ai.landlordDuelTable;
        // The bytes are promoted to int before subtracting, so 1 minus 3 gives -2 and passes the
        // test instead of wrapping to a large number.
        if (d[0] - d[1] <= bl && d[2] <= bl - 1) {
            const int t = test();
            if (t >= 0) return t == 1;
        }
        const uint8_t* fo = f == kAfterFarmer ? ai.afterFarmerOutlook : ai.beforeFarmerOutlook;
        if (bl == 2 && fo[2] && bf > 0) return false;
        // The last rule uses a margin of 1 for both farmers, so the before-farmer can pass here
        // after falling one play short in test.
        if (hf > bf + r + 1) {
            clearPlayBuffer(e);
            return true;
        }
        return false;
    }
    return false;
}

bool afterFarmerShouldBomb(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const int ba = bombs(e, kAfterFarmer), ha = hands(e, kAfterFarmer);
    if (ba == 0 || ha == 1) return false;
    if (ha == 0) {
        clearPlayBuffer(e);
        return false;
    }
    // Answers no, like the exits before and after it, but also empties the play buffer. Callers
    // cannot rely on the buffer surviving a refusal.
    if (ai.afterFarmerOutlook[2] && (ai.landlordTopSingle || ai.landlordLastPair)) {
        clearPlayBuffer(e);
        return false;
    }
    if (ai.lastMoverSeat == 1 || hands(e, kLandlord) == 0) return false;
    if (ha > ba) {
        if (armed(*e.landlordRec[3]) || ai.afterFarmerOutlook[2] == 0) return false;
        clearPlayBuffer(e);
        // The one place that can answer true: the landlord has no bomb in record 3 and must still
        // need 3 or more plays.
        return hands(e, kLandlord) > 2;
    }
    clearPlayBuffer(e);
    return false;
}

bool afterFarmerBombNow(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& a = planOf(e, kAfterFarmer);
    const HandRecord& b = planOf(e, kBeforeFarmer);
    // Clears first, so a trial lead or an earlier choice cannot mix with the bomb. The result is
    // leadBombOf's, and the four goes before the rocket.
    auto bomb = [&] {
        clearPlayBuffer(e);
        return leadBombOf(e, a);
    };
    const int ba = bombsOf(a), ha = hands(e, kAfterFarmer);
    const int bl = bombs(e, kLandlord), hl = hands(e, kLandlord);
    if (ba == 0) return false;
    if (ha == 0) return bomb();
    if (ha == 1) {
        // With one play left, a bomb the landlord cannot top is spent at once, even when seat 1
        // moved last; the weaker cases below respect that seat.
        if (afterFarmerBombOnTop(e)) return bomb();
        if (ai.lastMoverSeat == 1) return false;
        if (bl > 0) {
            // The landlord can answer once, so the farmers need a second bomb between them: either
            // two here or one with the partner.
            if (hl >= 2 && bl == 1 && (ba >= 2 || armed(b))) return bomb();
            if (ai.landlordOutlook[2]) return false;
            return ai.landlordHoldsTopSingle == 0 ? bomb() : false;
        }
        return bomb();
    }
    const bool second = e.revision == Revision::Second;
    // The second revision keeps this rule for a landlord without bombs.
    if (ai.afterFarmerOutlook[2] && (ai.landlordTopSingle || ai.landlordLastPair)) {
        // In the second revision an armed landlord does not end the decision here; control falls
        // through to the stricter rules below with bit 2 of variantsTaken set.
        if (!second || bl == 0) return bomb();
        e.variantsTaken |= 1u << 2;
    }
    if (ai.lastMoverSeat == 1) return false;
    // Without a bomb on top, a landlord with fewer than 2 plays is left alone. The next line also
    // stops a count of 0 when the bomb is on top.
    if (!afterFarmerBombOnTop(e) && hl < 2) return false;
    if (hl == 0) return false;
    if (ha <= ba || (bl == 0 && ai.afterFarmerOutlook[2])) return bomb();
    if (second && hands(e, kBeforeFarmer) == 1 && ai.beforeLandlordCardCount < 3 && partnerFeedFinds(e)) {
        // Hand the lead to a partner about to go out: bomb when the landlord
        // cannot top it, or when the after-farmer's bombs outnumber its own.
        e.variantsTaken |= 1u << 2;
        // The bomb is written only after the conditions before it hold, because of the short
        // circuit. If neither attempt succeeds, the buffer is cleared and the general rules go on.
        if ((ai.landlordOutlook[1] == 0 || !farmerBombsToppable(e, kAfterFarmer)) && bomb()) return true;
        if (ba > bl && hl > bl && bomb()) return true;
        clearPlayBuffer(e);
    }
    // From here the farmers' bombs are pooled. Three or more are spent freely unless the landlord
    // holds both the top single and the top pair, in which case the n != 1 test below ends in a
    // refusal.
    const int n = ba + bombsOf(b);
    const bool landlordTops = ai.landlordHoldsTopSingle && ai.landlordHoldsTopPair;
    if (n >= 3 && !landlordTops) return bomb();
    if (n == 2) {
        if (bl == 0) {
            if (landlordTops) return false;
            return hl < 4 ? bomb() : false;
        }
        // Against an armed landlord the play count must stay below its bombs plus 4: with one
        // bomb, 4 plays pass and 5 do not. The own bomb must be a four, and the partner's first
        // bomb may not be lower.
        if (landlordTops || hl >= bl + 4 || a.bombCount() == 0 || b.first(hr::kBombs) < a.first(hr::kBombs))
            return false;
        if (second) {
            e.variantsTaken |= 1u << 2;
            return false;
        }
        return bomb();
    }
    if (ai.landlordOutlook[1] == 0 && ai.beforeFarmerOutlook[1] < 0x80) return false;
    // Past this line the after-farmer holds the sole farmer bomb and the partner has none, since
    // ba is at least 1.
    if (n != 1) return false;
    if (hands(e, kBeforeFarmer) == 1 && ai.beforeLandlordCardCount < 5 && partnerFeedFinds(e)) {
        if (ai.landlordOutlook[1] == 0 || afterFarmerBombOnTop(e)) return bomb();
    }
    if (bl == 0) {
        if (hl == 1) {
            if (ai.afterFarmerOutlook[2] || (ai.beforeLandlordTopSingle && ai.beforeFarmerOutlook[1])) return bomb();
            if (!ai.beforeLandlordTopSingle && ai.beforeFarmerOutlook[1] && eitherFeedFinds(e))
                return bomb();
        }
        // An own outlook of 0x80 skips both checks. Otherwise the bomb needs some promise in the
        // partner's outlook and a feeding lead to play after it.
        if (ai.afterFarmerOutlook[1] != 0x80) {
            if (ai.beforeFarmerOutlook[1] != 0x80 && ai.beforeFarmerOutlook[0] == 0) return false;
            if (!eitherFeedFinds(e)) return false;
        }
        return bomb();
    }
    if (!(bl == 1 && ai.afterFarmerOutlook[2])) return false;
    return ai.landlordOutlook[2] == 0 ? bomb() : false;
}

bool beforeFarmerShouldBomb(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const int bb = bombs(e, kBeforeFarmer), hb = hands(e, kBeforeFarmer);
    if (bb == 0) return false;
    const int hl = hands(e, kLandlord);
    const HandRecord& l3 = *e.landlordRec[3];
    // Inside this branch bb is 1 or 2. With 2, the landlord must need at least its own bomb count
    // plus 3 plays, so one landlord bomb asks for 4.
    if (hb >= 2 && ai.lastMoverSeat != 2 && hb > bb && bb < 3) {
        if (bb == 2) {
            if (ai.landlordHoldsTopSingle && ai.landlordHoldsTopPair) return false;
            if (hl < bombsOf(l3) + 3) return false;
            clearPlayBuffer(e);
            return true;
        }
        if (ai.landlordOutlook[1] == 0 && ai.afterFarmerOutlook[1] == 0) return false;
        // Since bb is 1 here, a sum of 1 means that the after-farmer has no bomb.
        if (!(bombs(e, kAfterFarmer) + bb == 1 && !armed(l3))) return false;
        if (hl < 2 || ai.beforeFarmerOutlook[2] == 0) return false;
        clearPlayBuffer(e);
        // A landlord with exactly 2 plays gets past the test above, so the buffer is cleared
        // although the answer is no.
        return hl > 2;
    }
    clearPlayBuffer(e);
    return false;
}

bool singleFromTopGroups(RuleEngineState& e, const HandRecord& r) {
    const uint8_t key = e.ai().lastPlayKey;
    // Rank 15 is the 2. Breaking a bomb of 2s comes before breaking the rocket, and is tried when
    // the last key is below 15.
    const bool twosBomb = r.bombCount() && r.last(hr::kBombs) == 15;
    if (!r.rocketCount()) {
        if (twosBomb && key < 15) return leadKeys(e, 15);
        return false;
    }
    if (twosBomb && key < 15) return leadKeys(e, 15);
    return leadKeys(e, kEngineSmallJoker);
}

uint8_t landlordPairToLead(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    if (ai.landlordLastPair) return ai.landlordLastPair;
    const HandRecord& l = planOf(e, kLandlord);
    const HandRecord& b = planOf(e, kBeforeFarmer);
    // landlordHoldsTopPair is used as a rank as well as a flag: it must equal the last pair of the
    // plan, so the pair returned is one the plan really contains.
    if (ai.landlordOutlook[1] && ai.landlordHoldsTopPair && ai.beforeLandlordTopPair &&
        ai.landlordHoldsTopPair == l.last(hr::kPairs)) {
        if (ai.landlordOutlook[1] == 0x80 || duelExchangesOf(ai.landlordDuelTable, kDuelPairs) == 0)
            return ai.landlordHoldsTopPair;
    }
    for (int i = l.pairCount(); i >= 1; --i) {
        const uint8_t p = l.at(hr::kPairs, i);
        if (p >= 11) continue;
        for (int k = 1; k <= b.pairCount(); ++k) {
            const uint8_t q = b.at(hr::kPairs, k);
            // A pair qualifies when the before-farmer can answer it with an equal or higher pair
            // below the A. Leading 7 into pairs of 5 and 9 returns 7, because of the 9.
            if (q >= p && q < 14) return p;
        }
        // Any of its lines will do, so the highest of each kind is the one to ask.
        for (HandGroup g : {hr::kPairLine4, hr::kPairLine3, hr::kPairLine5, hr::kPairLine6})
            if (b.count(g) && b.last(g) >= p) return p;
    }
    return 0;
}

}  // namespace gameai
