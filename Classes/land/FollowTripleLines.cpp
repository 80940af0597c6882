// Follow routines against lines of triples with or without kickers, and the
// landlord's answer to a four with kickers (see FollowRoutines.h). The kicker
// forms run the bare line's routine and then add kickers; a line that cannot
// be completed is never left half-written: the buffer is cleared before the
// role's fallback bomb decision.
#include "FollowRoutines.h"

#include "BombDecisions.h"
#include "FollowBombDecisions.h"
#include "FollowSupport.h"
#include "KickerChoices.h"

#include <cstring>
#include <initializer_list>

namespace gameai {

namespace {

void pass(RuleEngineState& e) { clearPlayBuffer(e); }
uint8_t key(const RuleEngineState& e) { return e.ai().lastPlayKey; }

HandGroup tripleLineGroup(int length) {
    switch (length) {
        case 2: return hr::kTripleLine2;
        case 3: return hr::kTripleLine3;
        case 4: return hr::kTripleLine4;
        default: return hr::kTripleLine5;
    }
}

bool writeTriples(RuleEngineState& e, int top, int count) { return leadLine(e, static_cast<uint8_t>(top), count, 3); }

// The beat picker over lines of `length` triples: the first line of the record
// whose top beats the play, as its top `count` triples.
bool beatWithLine(RuleEngineState& e, const HandRecord& r, int length, int count) {
    // When count is below length the line keeps its top and gives up its bottom: a 4-triple line
    // topped by 10, asked for two triples against an 8, is played as 10 and 9.
    const HandGroup g = tripleLineGroup(length);
    for (int i = 1; i <= r.count(g) && i <= g.capacity; ++i)
        if (r.at(g, i) > key(e)) return writeTriples(e, r.at(g, i), count);
    return false;
}

// One named line of `length` triples, the record's first (or highest), as
// `count` triples from top - drop down, and only when that top beats the
// play: a further line of the record that would beat is kept for a later
// play, never taken in its place.
bool namedLineIfAbove(RuleEngineState& e, const HandRecord& r, int length, int drop, int count, bool highest = false) {
    const HandGroup g = tripleLineGroup(length);
    if (!r.count(g)) return false;
    // The drop moves the cut down the line. A 4-triple line topped by 11 with drop 1 and count 3
    // gives 10, 9 and 8 and keeps the 11; against a play topped by 10 it is refused, although 11
    // itself would beat.
    const int top = (highest ? r.last(g) : r.first(g)) - drop;
    return top > key(e) && writeTriples(e, top, count);
}

// Two triples by the beat pickers over 2-, 3-, 4- or 5-triple lines, in the given order.
bool twoTriples(RuleEngineState& e, const HandRecord& r, std::initializer_list<int> lengths) {
    for (int length : lengths)
        if (beatWithLine(e, r, length, 2)) return true;
    return false;
}

int tripleTotal(const HandRecord& r) {
    return r.tripleCount() + 2 * r.count(hr::kTripleLine2) + 3 * r.count(hr::kTripleLine3) +
           4 * r.count(hr::kTripleLine4) + 5 * r.count(hr::kTripleLine5);
}

// In each of these three fallbacks the second test runs only when the first one fails. True means
// a bomb was chosen, so the caller must return without touching the buffer.
bool landlordFallback(RuleEngineState& e) { return landlordShouldBomb(e) || landlordBombDecision(e); }
bool beforeFarmerFallback(RuleEngineState& e) { return beforeFarmerShouldBomb(e) || beforeFarmerBombDecision(e); }
bool afterFarmerFallback(RuleEngineState& e) { return afterFarmerShouldBomb(e) || afterFarmerBombNow(e); }

// A farmer's reserve line against the landlord: from its inventory when it
// holds no bomb, from its working inventory while the landlord is near its end.
void farmerReserveLine(RuleEngineState& e, int role, int length) {
    const HandRecord& p = planOf(e, role);
    const HandRecord& r0 = role == kAfterFarmer ? *e.afterLandlordRec[0] : *e.beforeLandlordRec[0];
    const HandRecord& r3 = role == kAfterFarmer ? *e.afterLandlordRec[3] : *e.beforeLandlordRec[3];
    if (!armed(p)) {
        // Two triples come from the inventory's beat picker, three from its first line.
        if (length == 2) beatWithLine(e, r0, 2, 2);
        else namedLineIfAbove(e, r0, length, 0, length);
        return;
    }
    // Near its end means fewer hands than bombs plus two: with one bomb the landlord must be at
    // two hands or fewer. Otherwise the buffer stays as the caller left it.
    if (hands(e, kLandlord) < bombs(e, kLandlord) + 2) namedLineIfAbove(e, r3, length, 0, length);
}

int keyCount(const RuleEngineState& e) { return playKeyCount(e); }

// Adds `n` single kickers after the line, one window further each time.
bool addSingleKickers(RuleEngineState& e, int role, int firstWindow, int n) {
    const RoleContext c = roleContext(e, role);
    for (int i = 0; i < n; ++i) {
        // window[2] is the slot for this kicker, behind two cards already written. Two triples
        // fill 0 to 5, so firstWindow 4 puts the first kicker at 6 and the next round at 7. On
        // failure the line and earlier kickers stay, so the caller has to clear them.
        uint8_t* window = &e.playBuffer[firstWindow + i];
        window[2] = 0;
        if (!pickThirdKicker(*c.plan, window, *c.topSingle, true)) return false;
    }
    return true;
}

// Takes one rank per pair and writes it twice. From 6 with ranks 5 and 7 it fills 6 and 7 with 5,
// 8 and 9 with 7, and ends the play with a 0 at 10.
bool writePairsAt(RuleEngineState& e, int at, std::initializer_list<uint8_t> pairs) {
    int n = at;
    for (uint8_t p : pairs) {
        if (p == 0 || n + 2 > kPlayBufferSize) return false;
        e.playBuffer[n++] = p;
        e.playBuffer[n++] = p;
    }
    if (n < kPlayBufferSize) e.playBuffer[n] = 0;
    return true;
}

}  // namespace

void landlordFollowTripleLine2(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& l = planOf(e, kLandlord);
    const int hl = hands(e, kLandlord);
    if (hl == 0) {
        landlordLeadBomb(e);
        return;
    }
    if (hl == 1 && landlordBombDecision(e)) return;
    // A line is spent early only when triples outnumber kickers: one single and two pair kickers
    // need at least 1 + 2 + 1 = 4 triples. Failing that, bombs are tried first and the line waits
    // for the urgent case below.
    if (ai.landlordSingleKickers + ai.landlordPairKickers + 1 <= tripleTotal(l) && twoTriples(e, l, {2})) return;
    if (landlordFallback(e)) return;
    // Seat numbers are relative to the choosing role: for the landlord 2 is the before-farmer, for
    // the before-farmer 2 is its partner, and for the after-farmer the partner is 1.
    const bool close = ai.lastMoverSeat == 2 ? hands(e, kBeforeFarmer) < 2 : hands(e, kAfterFarmer) <= 1;
    if (!close) return pass(e);
    // The 4-triple line comes before the 3-triple one: two triples out of four leave another line
    // of two, while two out of three leave a lone triple.
    if (twoTriples(e, l, {2, 4, 3, 5})) return;
    twoTriples(e, *e.landlordRec[3], {2});
}

void beforeFarmerFollowTripleLine2(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& b = planOf(e, kBeforeFarmer);
    if (ai.beforeFarmerOutlook[1] && beforeFarmerFallback(e)) return;
    // Standing before the partner test, this lets a farmer with one hand and no kickers put its
    // line over its partner's play as well.
    if (hands(e, kBeforeFarmer) == 1 && ai.beforeFarmerSingleKickers == 0 && ai.beforeFarmerPairKickers == 0 &&
        twoTriples(e, b, {2, 3, 4, 5}))
        return;
    if (ai.lastMoverSeat == 2) return pass(e);
    if (twoTriples(e, b, {2, 3, 4, 5}) || beforeFarmerBombDecision(e)) return;
    if (ai.landlordOutlook[1]) farmerReserveLine(e, kBeforeFarmer, 2);
}

void afterFarmerFollowTripleLine2(RuleEngineState& e) {
    AIObject& ai = e.ai();
    const HandRecord& a = planOf(e, kAfterFarmer);
    if (ai.afterFarmerOutlook[1] && afterFarmerFallback(e)) return;
    if (hands(e, kBeforeFarmer) == 1) {
        // This changes the shared state: the partner bomb test, and whatever reads the count after
        // it, sees 2 in place of the real count. A count of 1 is kept.
        if (ai.beforeLandlordCardCount != 1) ai.beforeLandlordCardCount = 2;
        if (afterFarmerPartnerBomb(e, 2, true)) return;
    }
    if (hands(e, kAfterFarmer) == 1 && ai.afterFarmerSingleKickers == 0 && ai.afterFarmerPairKickers == 0 &&
        twoTriples(e, a, {2, 3, 4, 5}))
        return;
    if (ai.lastMoverSeat == 1) return pass(e);
    if (twoTriples(e, a, {2, 3, 4, 5}) || afterFarmerBombNow(e)) return;
    if (!(e.beforeLandlordRec[3]->first(hr::kTripleLine2) > key(e)) && ai.landlordOutlook[1])
        farmerReserveLine(e, kAfterFarmer, 2);
}

namespace {

// Three triples: the plan's first 3-triple line, or its first 4- or 5-triple
// line cut to three, each only when it beats the play.
bool threeTriples(RuleEngineState& e, const HandRecord& p) {
    // The drops take the lowest three ranks of a longer line: 5 triples topped by 12 give 10, 9
    // and 8 and leave 12 and 11 in hand. Shorter lines go first, so a longer one is cut only when
    // they fail.
    return namedLineIfAbove(e, p, 3, 0, 3) || namedLineIfAbove(e, p, 4, 1, 3) || namedLineIfAbove(e, p, 5, 2, 3);
}

}  // namespace

void landlordFollowTripleLine3(RuleEngineState& e) {
    const HandRecord& l = planOf(e, kLandlord);
    if (hands(e, kLandlord) < 2 && landlordBombDecision(e)) return;
    if (threeTriples(e, l) || landlordFallback(e)) return;
    pass(e);
}

void beforeFarmerFollowTripleLine3(RuleEngineState& e) {
    const HandRecord& b = planOf(e, kBeforeFarmer);
    if (hands(e, kBeforeFarmer) < 2 && beforeFarmerBombDecision(e)) return;
    if (e.ai().lastMoverSeat == 2) return pass(e);
    if (threeTriples(e, b) || beforeFarmerFallback(e)) return;
    farmerReserveLine(e, kBeforeFarmer, 3);
}

void afterFarmerFollowTripleLine3(RuleEngineState& e) {
    const HandRecord& a = planOf(e, kAfterFarmer);
    if (afterFarmerPartnerBomb(e, 2, true)) return;
    if (hands(e, kAfterFarmer) < 2 && afterFarmerBombNow(e)) return;
    if (e.ai().lastMoverSeat == 1) return pass(e);
    if (threeTriples(e, a) || afterFarmerBombNow(e)) return;
    farmerReserveLine(e, kAfterFarmer, 3);
}

namespace {

// One kicker form for followLineWithSingles. firstWindow is the line's card count less two, 4 for
// two triples and 7 for three, and kickers is one per triple. role must be the one that line plays
// for, since the kickers come from that role's plan.
struct LineWithKickers {
    int role;
    void (*line)(RuleEngineState&);
    int firstWindow;
    int kickers;
    bool (*fallback)(RuleEngineState&);
};

void followLineWithSingles(RuleEngineState& e, const LineWithKickers& f) {
    f.line(e);
    if (keyCount(e) <= 4) return;  // a pass, or a bomb that stands as it is
    if (addSingleKickers(e, f.role, f.firstWindow, f.kickers)) return;
    clearPlayBuffer(e);
    f.fallback(e);
}

// Leaves out afterFarmerShouldBomb, so the after-farmer's two triples with singles have a narrower
// way out than its three-triple form, which uses afterFarmerFallback.
bool afterFarmerBombOnly(RuleEngineState& e) { return afterFarmerBombNow(e); }

}  // namespace

void landlordFollowTripleLine2Singles(RuleEngineState& e) {
    followLineWithSingles(e, {kLandlord, landlordFollowTripleLine2, 4, 2, landlordFallback});
}
void afterFarmerFollowTripleLine2Singles(RuleEngineState& e) {
    followLineWithSingles(e, {kAfterFarmer, afterFarmerFollowTripleLine2, 4, 2, afterFarmerBombOnly});
}
void beforeFarmerFollowTripleLine2Singles(RuleEngineState& e) {
    followLineWithSingles(e, {kBeforeFarmer, beforeFarmerFollowTripleLine2, 4, 2, beforeFarmerFallback});
}
void landlordFollowTripleLine3Singles(RuleEngineState& e) {
    followLineWithSingles(e, {kLandlord, landlordFollowTripleLine3, 7, 3, landlordFallback});
}
void afterFarmerFollowTripleLine3Singles(RuleEngineState& e) {
    followLineWithSingles(e, {kAfterFarmer, afterFarmerFollowTripleLine3, 7, 3, afterFarmerFallback});
}
void beforeFarmerFollowTripleLine3Singles(RuleEngineState& e) {
    followLineWithSingles(e, {kBeforeFarmer, beforeFarmerFollowTripleLine3, 7, 3, beforeFarmerFallback});
}

namespace {

// Two triples with two pairs, one scheme for every role.
void followTripleLine2Pairs(RuleEngineState& e, int role) {
    const AIObject& ai = e.ai();
    const HandRecord& p = planOf(e, role);
    bool (*decision)(RuleEngineState&) = role == kLandlord ? landlordBombDecision
                                         : role == kAfterFarmer ? afterFarmerBombNow
                                                                : beforeFarmerBombDecision;
    bool (*fallback)(RuleEngineState&) = role == kLandlord ? landlordFallback
                                         : role == kAfterFarmer ? afterFarmerFallback
                                                                : beforeFarmerFallback;
    if (role == kAfterFarmer && afterFarmerPartnerBomb(e, 2, false)) return;
    if (hands(e, role) < 2 && decision(e)) return;
    if (role == kBeforeFarmer && ai.lastMoverSeat == 2) return pass(e);
    if (role == kAfterFarmer && ai.lastMoverSeat == 1) return pass(e);
    bool cutFromThree = false;
    if (!namedLineIfAbove(e, p, 2, 0, 2, true)) {
        // The cut takes the two lower triples: a line topped by 10 is played as 9 and 8, and the
        // 10 stays free. cutFromThree remembers this for the kicker step.
        cutFromThree = namedLineIfAbove(e, p, 3, 1, 2, true);
        if (!cutFromThree && !namedLineIfAbove(e, p, 4, 2, 2, true) && !namedLineIfAbove(e, p, 5, 3, 2, true)) {
            fallback(e);
            return;
        }
    }
    uint8_t pairs[4];
    if (pickTwoKickerPairs(p, pairs)) {
        writePairsAt(e, 6, {pairs[0], pairs[2]});
        return;
    }
    // With one pair in the plan, the triple left over from the cut supplies the second: for a line
    // topped by 10, two of the 10s, which the played 9 and 8 do not use.
    if (cutFromThree && p.pairCount() == 1) {
        writePairsAt(e, 6, {p.first(hr::kPairs), p.last(hr::kTripleLine3)});
        return;
    }
    clearPlayBuffer(e);
    decision(e);
}

// Three pairs for a three-triple answer of a farmer, from its pairs and pair lines.
bool farmerThreePairs(const HandRecord& p, uint8_t out[3]) {
    const int np = p.pairCount();
    const uint8_t t3 = p.first(hr::kPairLine3);
    if (np >= 3) {
        for (int i = 0; i < 3; ++i) out[i] = p.at(hr::kPairs, i + 1);
        return true;
    }
    if (np == 2) {
        out[0] = p.at(hr::kPairs, 1);
        out[1] = p.at(hr::kPairs, 2);
        // The third pair comes from the bottom of a longer pair line, which leaves a shorter line:
        // four pairs topped by 10 give the 7 and keep 8, 9 and 10. Breaking a triple comes next,
        // and the 3-pair line, already the shortest, comes last.
        if (p.count(hr::kPairLine4)) out[2] = static_cast<uint8_t>(p.first(hr::kPairLine4) - 3);
        else if (p.count(hr::kPairLine5)) out[2] = static_cast<uint8_t>(p.first(hr::kPairLine5) - 4);
        else if (p.count(hr::kPairLine6)) out[2] = static_cast<uint8_t>(p.first(hr::kPairLine6) - 5);
        else if (p.tripleCount()) out[2] = p.first(hr::kTriples);
        else if (t3) {
            // The line and the loose pairs are mixed so that low pairs go. For t3 = 7, loose pairs
            // 9 and 11 give 7, 6, 5; loose pairs 4 and 11 give 4, 5, 6; loose pairs 3 and 4 give
            // 3, 4, 5.
            if (out[0] > t3) {
                out[0] = t3, out[1] = static_cast<uint8_t>(t3 - 1), out[2] = static_cast<uint8_t>(t3 - 2);
            } else if (out[1] > t3) {
                out[1] = static_cast<uint8_t>(t3 - 2), out[2] = static_cast<uint8_t>(t3 - 1);
            } else {
                out[2] = static_cast<uint8_t>(t3 - 2);
            }
        } else {
            return false;
        }
        return true;
    }
    if (np == 0) {
        if (t3) {
            out[0] = t3, out[1] = static_cast<uint8_t>(t3 - 1), out[2] = static_cast<uint8_t>(t3 - 2);
            return true;
        }
        const uint8_t t4 = p.first(hr::kPairLine4);
        if (!t4) return false;
        out[0] = static_cast<uint8_t>(t4 - 1), out[1] = static_cast<uint8_t>(t4 - 2), out[2] = static_cast<uint8_t>(t4 - 3);
        return true;
    }
    if (!t3) return false;
    out[0] = p.first(hr::kPairs);
    if (out[0] < t3) out[1] = static_cast<uint8_t>(t3 - 2), out[2] = static_cast<uint8_t>(t3 - 1);
    else out[0] = t3, out[1] = static_cast<uint8_t>(t3 - 1), out[2] = static_cast<uint8_t>(t3 - 2);
    return true;
}

void farmerFollowTripleLine3Pairs(RuleEngineState& e, int role) {
    const AIObject& ai = e.ai();
    const bool after = role == kAfterFarmer;
    if (after) afterFarmerFollowTripleLine3(e);
    else beforeFarmerFollowTripleLine3(e);
    if (keyCount(e) <= 4) return;
    const HandRecord& p = planOf(e, role);
    const bool partners = ai.lastMoverSeat == (after ? 1 : 2);
    const uint8_t singleKickers = after ? ai.afterFarmerSingleKickers : ai.beforeFarmerSingleKickers;
    if (p.pairCount() < 3 && singleKickers && partners) return pass(e);
    uint8_t pairs[3];
    // Three triples occupy 0 to 8, so the pairs start at 9. When farmerThreePairs fails, pairs may
    // be partly filled, and the short circuit keeps it from being read.
    if (farmerThreePairs(p, pairs) && writePairsAt(e, 9, {pairs[0], pairs[1], pairs[2]})) return;
    clearPlayBuffer(e);
    if (partners) return;
    if (after) afterFarmerBombNow(e);
    else beforeFarmerFallback(e);
}

}  // namespace

void landlordFollowTripleLine2Pairs(RuleEngineState& e) { followTripleLine2Pairs(e, kLandlord); }
void afterFarmerFollowTripleLine2Pairs(RuleEngineState& e) { followTripleLine2Pairs(e, kAfterFarmer); }
void beforeFarmerFollowTripleLine2Pairs(RuleEngineState& e) { followTripleLine2Pairs(e, kBeforeFarmer); }

void landlordFollowTripleLine3Pairs(RuleEngineState& e) {
    landlordFollowTripleLine3(e);
    if (keyCount(e) <= 4) return;
    const HandRecord& l = planOf(e, kLandlord);
    // Both the state's kicker count and the plan's own pairs must reach 3, since three entries are
    // read below. Otherwise the line is withdrawn before the bomb decision.
    if (e.ai().landlordPairKickers < 3 || l.pairCount() < 3) {
        clearPlayBuffer(e);
        landlordBombDecision(e);
        return;
    }
    writePairsAt(e, 9, {l.at(hr::kPairs, 1), l.at(hr::kPairs, 2), l.at(hr::kPairs, 3)});
}
void afterFarmerFollowTripleLine3Pairs(RuleEngineState& e) { farmerFollowTripleLine3Pairs(e, kAfterFarmer); }
void beforeFarmerFollowTripleLine3Pairs(RuleEngineState& e) { farmerFollowTripleLine3Pairs(e, kBeforeFarmer); }

namespace {

// The landlord's own four with kickers, only after a bomb decision that did
// not bomb and only when a farmer is about to take the lead.
void landlordFollowFourWith(RuleEngineState& e, bool pairKickers) {
    const AIObject& ai = e.ai();
    const HandRecord& l = planOf(e, kLandlord);
    if (!armed(l)) return;
    if (ai.landlordOutlook[1] && landlordBombDecision(e)) return;
    // marked records that a farmer threat was found and the bomb decision declined; without it the
    // four is not spent with kickers.
    bool marked = false;
    if (ai.lastMoverSeat == 2) {
        if (ai.beforeFarmerOutlook[1]) {
            marked = true;
            if (landlordBombDecision(e)) return;
        }
    } else {
        if (ai.afterFarmerOutlook[1]) {
            marked = true;
            if (landlordBombDecision(e)) return;
        }
        if (feedBeforeFarmerFinds(e)) {
            marked = true;
            if (landlordBombDecision(e)) return;
        }
    }
    const uint8_t four = e.landlordRec[3]->first(hr::kBombs);
    if (!marked || !(four > key(e))) return pass(e);
    leadKeys(e, four, 4);
    if (pairKickers) {
        uint8_t pairs[4];
        if (pickTwoKickerPairs(l, pairs) && writePairsAt(e, 4, {pairs[0], pairs[2]})) return;
    } else if (addSingleKickers(e, kLandlord, 2, 2)) {
        return;
    }
    // Clearing matters here: a four left without its kickers would stand as a plain bomb.
    pass(e);
}

}  // namespace

void landlordFollowFourTwo(RuleEngineState& e) { landlordFollowFourWith(e, false); }
void landlordFollowFourTwoPairs(RuleEngineState& e) { landlordFollowFourWith(e, true); }

void beforeFarmerLongPlayRule(RuleEngineState& e, uint8_t excludedSeat) {
    // With at most one hand the decision is asked whoever played last; with more, only when the
    // last mover is not excludedSeat.
    if (hands(e, kBeforeFarmer) <= 1 && beforeFarmerBombDecision(e)) return;
    if (e.ai().lastMoverSeat != excludedSeat) beforeFarmerBombDecision(e);
}

}  // namespace gameai
