// Feeding the partner: a farmer leads something its partner can beat, with a
// kicker of the kind the PARTNER has reserved, so the partner can answer in
// the same shape and take over the lead (see LeadPickers.h).
#include "LeadPickers.h"

#include "HandDecomposition.h"
#include "PlayBufferWriter.h"
#include "RoleContext.h"

#include <cstring>
#include <initializer_list>

namespace gameai {

namespace {

// Slots are numbered from 1 and an empty slot reads as 0; the pickers below rely on that zero to
// mean "no such group".
uint8_t single(const HandRecord& r, int k) { return r.at(hr::kSingles, k); }
uint8_t pair(const HandRecord& r, int k) { return r.at(hr::kPairs, k); }
uint8_t triple(const HandRecord& r, int k) { return r.at(hr::kTriples, k); }
// Takes the last entry as the highest, which holds only while a record keeps each group in
// ascending order.
uint8_t highest(const HandRecord& r, HandGroup g) { return r.last(g); }

// The first non-zero candidate that differs from `not`.
uint8_t firstOf(std::initializer_list<uint8_t> candidates, uint8_t notRank = 0) {
    // List order is the preference order: {0, 7, 9} with notRank 7 skips the empty slot and the
    // excluded rank and gives 9. With the default notRank of 0 only empty slots are skipped.
    for (uint8_t c : candidates)
        if (c != 0 && c != notRank) return c;
    return 0;
}

// Callers pass the rank of the triple being led, so the same rank is not offered again as its
// kicker. Only two slots are examined, and the result is 0 when the slot chosen is empty.
uint8_t firstPairNot(const HandRecord& r, uint8_t rank) {
    return pair(r, 1) != rank ? pair(r, 1) : pair(r, 2);
}
uint8_t firstSingleNot(const HandRecord& r, uint8_t rank) {
    return single(r, 1) != rank ? single(r, 1) : single(r, 2);
}

// Lowest rank of the first straight: top 10 with length 5 gives 10 - 5 + 1 = 6. Without a straight
// it gives 0, which firstOf passes over.
uint8_t straightBottom(const HandRecord& r) {
    return r.straightCount() ? static_cast<uint8_t>(r.straightTop(1) - r.straightLength(1) + 1) : 0;
}
// Same arithmetic for a pair line: a first line of 3 pairs with top 9 starts at 7.
uint8_t lineBottom(const HandRecord& r, HandGroup g, int pairs) {
    return r.count(g) ? static_cast<uint8_t>(r.first(g) - pairs + 1) : 0;
}

// The single kicker a triple from `own` carries for the partner.
uint8_t singleKickerFrom(const HandRecord& own, const HandRecord& multi, uint8_t t) {
    // Runs from cheapest to dearest: a loose single, then a card split from a pair, the second
    // triple, a straight or a pair line. The second record is asked last, and t is barred
    // throughout so the triple cannot be its own kicker.
    return firstOf({single(own, 1), pair(own, 1), triple(own, 2), straightBottom(own),
                    lineBottom(own, hr::kPairLine3, 3), firstSingleNot(multi, t)},
                   t);
}
uint8_t pairKickerFrom(const HandRecord& own, const HandRecord& multi, uint8_t t) {
    return firstOf({pair(own, 1), triple(own, 2), lineBottom(own, hr::kPairLine3, 3),
                    lineBottom(own, hr::kPairLine4, 4), lineBottom(own, hr::kPairLine5, 5), firstPairNot(multi, t)},
                   t);
}

// Leads triple t with the kicker of the partner's reserved kind; a reserved
// kind that yields nothing leads nothing.
bool leadFeedTriple(RuleEngineState& e, uint8_t t, uint8_t singleKickers, uint8_t pairKickers, uint8_t singleK,
                    uint8_t pairK) {
    // A single reservation takes precedence over a pair one. The kicker is tested before anything
    // is written, so a refusal leaves the buffer untouched and the caller can go on to its next
    // source of triples.
    if (singleKickers) {
        if (!singleK) return false;
        leadKeys(e, t, 3);
        appendKeys(e, singleK);
        return true;
    }
    if (pairKickers) {
        if (!pairK) return false;
        leadKeys(e, t, 3);
        appendKeys(e, pairK, 2);
        return true;
    }
    return leadKeys(e, t, 3);
}

// A straight of the partner's length cut from the top of our first straight.
bool feedStraight(RuleEngineState& e, const HandRecord& own, const HandRecord& partner) {
    if (!own.straightCount() || !partner.straightCount()) return false;
    const int pLen = partner.straightLength(1), oLen = own.straightLength(1);
    if (oLen < pLen) return false;
    // Equals our bottom rank plus pLen - 1, so the lowest pLen ranks are led. With our 6 to 12
    // (length 7) and a partner straight of 5 topped by 11, top is 12 - 7 + 5 = 10; 10 is below 11,
    // so 6 to 10 goes out.
    const int top = own.straightTop(1) - oLen + pLen;
    if (top >= partner.straightTop(1)) return false;
    return leadLine(e, static_cast<uint8_t>(top), pLen, 1);
}

// Our first 3-pair (else 4-pair) line when any of the partner's lines of that
// length is higher (its lines lie in ascending order: the last is the highest).
bool feedPairLine(RuleEngineState& e, const HandRecord& own, const HandRecord& partner) {
    for (int pairs : {3, 4}) {
        const HandGroup g = pairs == 3 ? hr::kPairLine3 : hr::kPairLine4;
        if (own.count(g) && partner.count(g) && own.first(g) < partner.last(g))
            return leadLine(e, own.first(g), pairs, 2);
    }
    return false;
}

}  // namespace

// The before-farmer's feed. It tries triples, pairs, singles and finally lines, comparing its own
// groups with the highest the partner holds. A true result means a play is in the buffer.
bool feedAfterFarmer(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& a = *e.afterLandlordRec[1];
    const HandRecord& b = *e.beforeLandlordRec[1];
    const HandRecord& b2 = *e.beforeLandlordRec[2];
    const HandRecord& l = *e.landlordRec[1];
    const uint8_t sk = ai.afterFarmerSingleKickers, pk = ai.afterFarmerPairKickers;
    // If no triple can be fed, control falls through, but the flag-guarded pair step and the
    // single step both require a partner without triples. Such a partner can then still get a
    // pair, when the landlord has none, or a line.
    if (a.tripleCount() && ai.afterLandlordTopTriple) {
        const uint8_t aTop = highest(a, hr::kTriples);
        if (b.tripleCount() && triple(b, 1) < aTop) {
            const uint8_t t = triple(b, 1);
            leadKeys(e, t, 3);
            if (sk) appendKeys(e, singleKickerFrom(b, b2, t));
            else if (pk) appendKeys(e, pairKickerFrom(b, b2, t), 2);
            else if (e.revision == Revision::Second && (a.singleCount() || a.pairCount())) {
                // The second revision gives the partner the kicker its plan can answer.
                if (a.singleCount()) appendKeys(e, singleKickerFrom(b, b2, t));
                else appendKeys(e, pairKickerFrom(b, b2, t), 2);
                // Slots 0 to 2 hold the triple, so a non-zero slot 3 shows that a kicker really
                // followed. Only then does the play differ from the bare triple of the first
                // revision, and bit 6 records it.
                if (e.playBuffer[3]) e.variantsTaken |= 1u << 6;
            }
            return true;
        }
        // Breaks a line of two triples when its lower half is beatable. A line topped by 9 leads
        // the 8s, and the 9 serves as kicker only when no single or pair is available.
        if (b.count(hr::kTripleLine2) && b.first(hr::kTripleLine2) - 1 < aTop) {
            const uint8_t top = b.first(hr::kTripleLine2);
            const uint8_t t = static_cast<uint8_t>(top - 1);
            leadKeys(e, t, 3);
            if (sk) appendKeys(e, firstOf({single(b, 1), pair(b, 1), top}));
            else if (pk) appendKeys(e, firstOf({pair(b, 1), top}), 2);
            return true;
        }
        // Last source of a triple: the second record. Its kicker comes from that same record, so
        // triple and kicker belong to one split of the hand.
        if (b2.tripleCount() && triple(b2, 1) < aTop) {
            const uint8_t t = triple(b2, 1);
            leadKeys(e, t, 3);
            if (sk) appendKeys(e, firstSingleNot(b2, t));
            else if (pk) appendKeys(e, firstPairNot(b2, t), 2);
            return true;
        }
    }
    if (a.pairCount() && !a.tripleCount() && (ai.afterLandlordTopPair || ai.farmerLastPair)) {
        const uint8_t aTop = highest(a, hr::kPairs);
        const uint8_t p = pair(b, 1);
        // The pair must reach landlordLastPair yet stay below the partner's best. With a
        // landlordLastPair of 6 and a partner top of 11, a pair of 8 is led and a pair of 5 is
        // not.
        if (p && p >= ai.landlordLastPair && p < aTop) {
            // The landlord's two remaining hands are a rocket and a higher pair: it could take
            // this lead with the pair and go out with the rocket. The whole feed is abandoned
            // here, without trying other shapes, unless the partner is down to two cards.
            if (handsOfRole(e, kLandlord) == 2 && l.rocketCount() && pair(l, 1) > p && ai.afterLandlordCardCount != 2) {
                clearPlayBuffer(e);
                return false;
            }
            return leadKeys(e, p, 2);
        }
        // The second record's pair may break up the plan, so it is considered only when the
        // partner has fewer than 4 cards left.
        const uint8_t q = pair(b2, 1);
        if (ai.afterLandlordCardCount < 4 && q && q >= ai.landlordLastPair && q < aTop) return leadKeys(e, q, 2);
    }
    // With no pair in the landlord's plan, neither the top-pair flags nor the lower bound applies;
    // being below the partner's best pair is enough.
    if (a.pairCount() && l.pairCount() == 0) {
        const uint8_t p = firstOf({pair(b, 1), pair(b2, 1)});
        if (p && p < highest(a, hr::kPairs)) return leadKeys(e, p, 2);
    }
    if (a.singleCount() && !a.tripleCount()) {
        const uint8_t aTop = highest(a, hr::kSingles);
        // Singles are held back when neither farmer flag is set, when the second record's first
        // single would not be below the partner's highest, or when landlordTopSingle is set.
        const bool refuse = (ai.afterLandlordTopSingle == 0 && ai.farmerTopSingle == 0) ||
                            (single(b2, 1) && single(b2, 1) >= aTop) || ai.landlordTopSingle;
        if (!refuse) {
            if (single(b, 1) && single(b, 1) < aTop) return leadKeys(e, single(b, 1));
            if (pair(b, 1) && pair(b, 1) < aTop) return leadKeys(e, pair(b, 1));
            // Needs no comparison of its own: the refusal test has already ruled out a single that
            // reaches aTop.
            if (single(b2, 1)) return leadKeys(e, single(b2, 1));
        }
    }
    // The partner's plan picks the kind of line: pair lines are tried only when it has no
    // straight.
    if (!a.straightCount()) return feedPairLine(e, b, a);
    return feedStraight(e, b, a);
}

// Adds low leads for when feeding fails. They depend on the landlord having no group of that kind,
// or one whose first entry is 15, and on ours being low: a triple under 15, or a pair of at most
// 13.
bool feedAfterFarmerOrLow(RuleEngineState& e) {
    if (feedAfterFarmer(e)) return true;
    const HandRecord& l = *e.landlordRec[1];
    const HandRecord& b = *e.beforeLandlordRec[1];
    if ((!l.tripleCount() || triple(l, 1) == 15) && b.tripleCount() && triple(b, 1) < 15)
        return leadSmallestTriple(e, kBeforeFarmer);
    if ((!l.pairCount() || pair(l, 1) == 15) && b.pairCount() && pair(b, 1) < 14) return leadKeys(e, pair(b, 1), 2);
    return false;
}

namespace {

// The second revision's feed of the before-farmer's triple: the kicker kind
// follows the partner's plan when no reservation names one, and a kind
// without a kicker still leads the triple alone.
bool feedBeforeFarmerTriple(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& a = *e.afterLandlordRec[1];
    const HandRecord& a0 = *e.afterLandlordRec[0];
    const HandRecord& a2 = *e.afterLandlordRec[2];
    const HandRecord& b = *e.beforeLandlordRec[1];
    const uint8_t sk = ai.beforeFarmerSingleKickers, pk = ai.beforeFarmerPairKickers;
    // The value is also the number of kicker cards: 1 for a single, 2 for a pair, 0 for none.
    // Without reservations, a partner plan holding a pair but no single gives 2.
    const int kind = sk ? 1 : pk ? 2 : b.singleCount() ? 1 : b.pairCount() ? 2 : 0;
    // The bar is the partner's first triple, a stricter test than in feedAfterFarmer, which
    // compares with the highest.
    const uint8_t bLow = triple(b, 1);
    auto lead = [&](uint8_t t, uint8_t kicker) {
        leadKeys(e, t, 3);
        if (kind && kicker) appendKeys(e, kicker, kind);
        return true;
    };
    if (a.tripleCount() && triple(a, 1) < bLow) {
        const uint8_t t = triple(a, 1);
        const uint8_t sKick = firstOf({single(a, 1), pair(a, 1), triple(a, 2), straightBottom(a),
                                       lineBottom(a, hr::kPairLine3, 3)}, t);
        const uint8_t pKick = firstOf({pair(a, 1), triple(a, 2), lineBottom(a, hr::kPairLine3, 3),
                                       lineBottom(a, hr::kPairLine4, 4), lineBottom(a, hr::kPairLine5, 5),
                                       firstPairNot(a0, t)}, t);
        // With kind 0 the pair candidate is passed along, but the lambda ignores it and leads the
        // bare triple.
        return lead(t, kind == 1 ? sKick : pKick);
    }
    if (a.count(hr::kTripleLine2) && a.first(hr::kTripleLine2) - 1 < bLow) {
        const uint8_t top = a.first(hr::kTripleLine2);
        const uint8_t t = static_cast<uint8_t>(top - 1);
        return lead(t, kind == 1 ? firstOf({single(a, 1), pair(a, 1), top}) : firstOf({pair(a, 1), top}));
    }
    if (a2.tripleCount() && triple(a2, 1) < bLow) {
        const uint8_t u = triple(a2, 1);
        leadKeys(e, u, 3);
        // A reservation counts here only if the second record can serve it. With singles reserved
        // but none in a2, singleKind is false, and a pair is still attached if both a2 and the
        // partner's plan hold pairs.
        const bool singleKind = (sk && a2.singleCount()) || (!sk && !(pk && a2.pairCount()) && b.singleCount() &&
                                                             a2.singleCount());
        const bool pairKind = !singleKind && ((!sk && pk && a2.pairCount()) || (b.pairCount() && a2.pairCount()));
        if (singleKind) appendKeys(e, firstSingleNot(a2, u));
        else if (pairKind) appendKeys(e, firstPairNot(a2, u), 2);
        return true;
    }
    return false;
}

}  // namespace

bool feedBeforeFarmer(RuleEngineState& e) {
    if (e.revision == Revision::Second && e.beforeLandlordRec[1]->tripleCount()) {
        // Decide as the first revision too, to record when the two differ.
        const uint16_t taken = e.variantsTaken;
        // The switch makes the nested call skip this branch, which is what ends the recursion. It
        // must be set back before the second revision decides.
        e.revision = Revision::First;
        const bool firstFound = feedBeforeFarmer(e);
        e.revision = Revision::Second;
        // The trial run is only for comparison, so marks it may have set are dropped.
        e.variantsTaken = taken;
        uint8_t firstLead[kPlayBufferSize];
        std::memcpy(firstLead, e.playBuffer, sizeof firstLead);
        // The trial may have written a play. Leftovers would mix with the real lead and spoil the
        // comparison of the two buffers.
        clearPlayBuffer(e);
        const bool found = feedBeforeFarmerTriple(e);
        if (found != firstFound || std::memcmp(firstLead, e.playBuffer, sizeof firstLead) != 0)
            e.variantsTaken |= 1u << 6;
        return found;
    }
    const AIObject& ai = e.ai();
    const HandRecord& a = *e.afterLandlordRec[1];
    const HandRecord& a0 = *e.afterLandlordRec[0];
    const HandRecord& a2 = *e.afterLandlordRec[2];
    const HandRecord& b = *e.beforeLandlordRec[1];
    const uint8_t sk = ai.beforeFarmerSingleKickers, pk = ai.beforeFarmerPairKickers;
    if (b.tripleCount()) {
        const uint8_t bLow = triple(b, 1);
        if (a.tripleCount() && triple(a, 1) < bLow) {
            const uint8_t t = triple(a, 1);
            const uint8_t sKick = firstOf({single(a, 1), pair(a, 1), triple(a, 2), straightBottom(a),
                                           lineBottom(a, hr::kPairLine3, 3)}, t);
            const uint8_t pKick = firstOf({pair(a, 1), triple(a, 2), lineBottom(a, hr::kPairLine3, 3),
                                           lineBottom(a, hr::kPairLine4, 4), lineBottom(a, hr::kPairLine5, 5),
                                           firstPairNot(a0, t)}, t);
            // False here means the reserved kicker is lacking, not that feeding is over: the
            // triple line and then the second record are still tried.
            if (leadFeedTriple(e, t, sk, pk, sKick, pKick)) return true;
        }
        if (a.count(hr::kTripleLine2) && a.first(hr::kTripleLine2) - 1 < bLow) {
            const uint8_t top = a.first(hr::kTripleLine2);
            const uint8_t t = static_cast<uint8_t>(top - 1);
            if (leadFeedTriple(e, t, sk, pk, firstOf({single(a, 1), pair(a, 1), top}), firstOf({pair(a, 1), top})))
                return true;
        }
        if (a2.tripleCount() && triple(a2, 1) < bLow) {
            const uint8_t t = triple(a2, 1);
            if (leadFeedTriple(e, t, sk, pk, firstSingleNot(a2, t), firstPairNot(a2, t))) return true;
        }
        // A partner that holds triples is fed a triple or nothing; the pair, single and line steps
        // below are for partners without one.
        return false;
    }
    // The partner's shape decides what it can answer: its triple lines keep
    // its pairs and singles busy, and its straights ask for a straight.
    const bool noLines = !b.count(hr::kTripleLine2) && !b.count(hr::kTripleLine3) && !b.count(hr::kTripleLine4);
    if (b.pairCount() && noLines) {
        // Compared with the partner's first pair, not its highest, so the partner can answer with
        // the lowest pair of its plan.
        if (pair(a, 1) && pair(a, 1) < pair(b, 1)) return leadKeys(e, pair(a, 1), 2);
        if (ai.beforeLandlordCardCount < 4 && pair(a2, 1) && pair(a2, 1) < pair(b, 1)) return leadKeys(e, pair(a2, 1), 2);
    }
    if (b.singleCount() && noLines && single(a2, 1) && single(a2, 1) < single(b, 1)) return leadKeys(e, single(a2, 1));
    if (!b.straightCount()) return feedPairLine(e, a, b);
    return feedStraight(e, a, b);
}

// Hands the lead over when the partner is exactly two hands from finishing and its first group
// outranks ours of the same kind. Triples are compared first, then pairs, then singles, and a tie
// refuses: 9 against 6 goes on, 9 against 9 does not. A partner whose plan has a two-triple line
// but no separate triple skips the comparison.
bool afterFarmerYieldToPartner(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    if (handsOfRole(e, kBeforeFarmer) != 2) return false;
    const HandRecord& b = *e.beforeLandlordRec[1];
    const HandRecord& a2 = *e.afterLandlordRec[2];
    if (b.tripleCount()) {
        if (triple(b, 1) <= triple(a2, 1)) return false;
    } else if (!b.count(hr::kTripleLine2)) {
        if (b.pairCount() ? pair(b, 1) <= pair(a2, 1) : single(b, 1) <= single(a2, 1)) return false;
    }
    // The outlook is tested first because feedBeforeFarmer writes to the play buffer; a refusal
    // must come before that.
    return ai.beforeFarmerOutlook[1] != 0 && feedBeforeFarmer(e);
}

// Unlike feedBeforeFarmer, this measures our cards against the partner's highest group, and mostly
// only when the matching top flag is set, so the partner can retake the lead with its best. The
// partner's triples decide the shape first, then its pairs, then its singles, with no fallback to
// another shape.
bool afterFarmerFeedControlledPartner(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& a = *e.afterLandlordRec[1];
    const HandRecord& a2 = *e.afterLandlordRec[2];
    const HandRecord& b = *e.beforeLandlordRec[1];
    if (!b.tripleCount()) {
        if (b.pairCount()) {
            // With a pair in its plan and two cards left, the partner's whole hand is that pair,
            // so the flag is not needed.
            if (ai.beforeLandlordTopPair || ai.beforeLandlordCardCount == 2) {
                const uint8_t top = highest(b, hr::kPairs);
                if (pair(a, 1) && pair(a, 1) < top) return leadKeys(e, pair(a, 1), 2);
                if (ai.beforeLandlordCardCount < 5 && pair(a2, 1) && pair(a2, 1) < top) return leadKeys(e, pair(a2, 1), 2);
            }
            return false;
        }
        if (b.singleCount() && ai.beforeLandlordTopSingle) {
            const uint8_t top = highest(b, hr::kSingles);
            // Goes from a loose single to splitting a pair, then a triple, and last the second
            // record's single. Against a top of 10, a single of 12 is skipped and a pair of 7
            // gives up one card.
            for (uint8_t c : {single(a, 1), pair(a, 1), triple(a, 1), single(a2, 1)})
                if (c && c < top) return leadKeys(e, c);
        }
        return false;
    }
    if (!ai.beforeLandlordTopTriple) return false;
    const uint8_t top = highest(b, hr::kTriples);
    const bool fromPlan = a.tripleCount() && triple(a, 1) < top;
    const HandRecord& src = fromPlan ? a : a2;
    // Repeats the test because a2 may have been chosen without one; for the plan's triple it is
    // already known to hold.
    if (!src.tripleCount() || triple(src, 1) >= top) return false;
    const uint8_t t = triple(src, 1);
    leadKeys(e, t, 3);
    // The kicker is drawn from the record that supplied the triple, since the two records split
    // the same hand differently and mixing them could count a card twice.
    if (ai.beforeFarmerSingleKickers)
        appendKeys(e, fromPlan ? firstOf({single(a, 1), pair(a, 1), triple(a, 2)}, t) : firstSingleNot(a2, t));
    else if (ai.beforeFarmerPairKickers)
        appendKeys(e, fromPlan ? firstOf({pair(a, 1), triple(a, 2)}, t) : firstPairNot(a2, t), 2);
    return true;
}

}  // namespace gameai
