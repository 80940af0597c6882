// Follow routines against a line of pairs (see FollowRoutines.h). The answer
// must have as many pairs as the play (m = card count / 2); longer lines of
// the plan are cut to m pairs, line by line, from the lowest cut that beats.
#include "FollowRoutines.h"

#include "BombDecisions.h"
#include "FollowBombDecisions.h"
#include "FollowSupport.h"

namespace gameai {

namespace {

void pass(RuleEngineState& e) { clearPlayBuffer(e); }
int pairsToBeat(const RuleEngineState& e) { return e.ai().lastPlayInfo[0] / 2; }
uint8_t key(const RuleEngineState& e) { return e.ai().lastPlayKey; }

// Any length outside 3 to 5 falls to the 6-pair group, so callers must reject other lengths before
// they get here.
HandGroup pairLineGroup(int pairs) {
    switch (pairs) {
        case 3: return hr::kPairLine3;
        case 4: return hr::kPairLine4;
        case 5: return hr::kPairLine5;
        default: return hr::kPairLine6;
    }
}

bool writeLine(RuleEngineState& e, int top, int m) { return leadLine(e, static_cast<uint8_t>(top), m, 2); }

// The first line of `length` pairs whose top minus `drop` beats the play:
// m pairs written from there down.
bool fromLines(RuleEngineState& e, const HandRecord& r, int length, int drop, int m) {
    const HandGroup g = pairLineGroup(length);
    for (int i = 1; i <= r.count(g) && i <= g.capacity; ++i) {
        const int top = r.at(g, i) - drop;
        if (top > key(e)) return writeLine(e, top, m);
    }
    return false;
}

// Lines of `length` pairs cut to m: line by line, the first line with a cut
// that beats, cut as low as it still beats (its top minus length - m first).
bool cutFrom(RuleEngineState& e, const HandRecord& r, int length, int m) {
    const HandGroup g = pairLineGroup(length);
    for (int i = 1; i <= r.count(g) && i <= g.capacity; ++i)
        for (int drop = length - m; drop >= 0; --drop) {
            // The drop counts down, so the cut climbs. For 3 pairs from a 5-pair line with top 10
            // against key 8, a drop of 2 gives 8, which only ties; a drop of 1 gives 9 and plays 7
            // to 9.
            const int top = r.at(g, i) - drop;
            if (top > key(e)) return writeLine(e, top, m);
        }
    return false;
}

bool equalLine(RuleEngineState& e, const HandRecord& r, int m) {
    // A 6-pair line serves as two lines of 3: with top 11, pairs 9 to 11 are played and 6 to 8
    // remain a full line.
    return fromLines(e, r, m, 0, m) || (m == 3 && fromLines(e, r, 6, 0, 3));
}

bool cutLine(RuleEngineState& e, const HandRecord& r, int m, bool farmer) {
    // The limit matters because a length of 7 would be mapped to the 6-pair group and cut by the
    // wrong amount.
    if (m < 6 && cutFrom(e, r, m + 1, m)) return true;
    return farmer && m == 3 && cutFrom(e, r, 5, 3);
}

bool reserveLine(RuleEngineState& e, const HandRecord& r3, int m) {
    const HandGroup g = pairLineGroup(m);
    return r3.count(g) && r3.first(g) > key(e) && writeLine(e, r3.first(g), m);
}

// A farmer's answer from its plan when it is about to go out.
bool farmerBeatPairLine(RuleEngineState& e, const HandRecord& r) {
    const int m = pairsToBeat(e);
    switch (m) {
        case 6: return equalLine(e, r, 6);
        case 5: return equalLine(e, r, 5) || cutFrom(e, r, 6, 5);
        case 4: return equalLine(e, r, 4) || cutFrom(e, r, 5, 4);
        case 3: return fromLines(e, r, 3, 0, 3) || fromLines(e, r, 6, 0, 3) || cutFrom(e, r, 4, 3);
        default: return false;
    }
}

// The after-farmer's last pick from a record holding overlapping lines.
bool overlapPick(RuleEngineState& e, const HandRecord& r, int m, bool firstRecord) {
    if (m == 4) {
        const int t = r.first(hr::kPairLine4);
        if (t == 0 || t <= key(e)) return false;
        // Equal tops mean the 4-pair line is the upper part of the 5-pair line, so the lower four
        // are preferred. With both tops at 10 and key 8, the answer is 6 to 9.
        if (r.first(hr::kPairLine5) == t && t - 1 > key(e)) return writeLine(e, t - 1, 4);
        return writeLine(e, t, 4);
    }
    const int t = r.first(hr::kPairLine3);
    if (t == 0 || t <= key(e)) return false;
    const bool four = r.first(hr::kPairLine4) == t, five = r.first(hr::kPairLine5) == t;
    // The shift reaches the lowest three pairs of the longest overlapping line: 2 when lines of 4
    // and 5 share the top, 1 when only the 4 does.
    const int d = four && five ? 2 : four ? 1 : 0;
    // The first record accepts just that lowest cut, while the second may climb back to the full
    // top. With t 10, d 2 and key 8, the first fails at 8 and the second plays from 9.
    if (firstRecord) return t - d > key(e) && writeLine(e, t - d, 3);
    for (int top = t - d; top <= t; ++top)
        if (top > key(e)) return writeLine(e, top, 3);
    return false;
}

struct FarmerSide {
    int role;
    const uint8_t* ownOutlook;
    const uint8_t* otherOutlook;
    uint8_t partnerSeat;
    bool (*shouldBomb)(RuleEngineState&);
    bool (*bombDecision)(RuleEngineState&);
};

void farmerFollowPairLine(RuleEngineState& e, const FarmerSide& side) {
    const AIObject& ai = e.ai();
    const bool after = side.role == kAfterFarmer;
    const HandRecord& p = planOf(e, side.role);
    const HandRecord& p3 = after ? *e.afterLandlordRec[3] : *e.beforeLandlordRec[3];
    const int m = pairsToBeat(e);
    if (m < 3 || m > 6) {
        if (!side.shouldBomb(e)) side.bombDecision(e);
        return;
    }
    // This comes before the partner test, so a farmer one play from the end also goes over its
    // partner's line, with a bomb ahead of a line.
    if (hands(e, side.role) <= 1) {
        if (!side.bombDecision(e)) farmerBeatPairLine(e, p);
        return;
    }
    if (ai.lastMoverSeat == side.partnerSeat) {
        // Over the partner's line the farmer spends neither a bomb nor a cut, and plays an equal
        // line when its own outlook entry is set and the partner's is not.
        if (m == 6 || side.otherOutlook[1] || side.ownOutlook[1] == 0) return pass(e);
        equalLine(e, p, m);
        return;
    }
    // An armed farmer saves its reserve record while the landlord is far from done, for example
    // with 1 bomb and at least 3 plays to go.
    const bool keepReserve = armed(p) && hands(e, kLandlord) >= bombs(e, kLandlord) + 2;
    if (m == 6) {
        if (equalLine(e, p, 6) || side.shouldBomb(e) || side.bombDecision(e)) return;
        if (keepReserve) return pass(e);
        reserveLine(e, p3, 6);
        return;
    }
    if (equalLine(e, p, m)) return;
    // The call serves as a probe: if the partner's record has a line that beats the play, it lands
    // in the buffer, and pass clears it so that the partner can answer instead.
    if (after && reserveLine(e, *e.beforeLandlordRec[3], m)) return pass(e);
    if (side.ownOutlook[1] && (side.shouldBomb(e) || side.bombDecision(e))) return;
    if (cutLine(e, p, m, true)) return;
    if (!(after && m == 3) && side.bombDecision(e)) return;
    if (keepReserve) return pass(e);
    // For lines of 3 and 4 pairs the overlapping records replace the plain reserve line, which the
    // after-farmer then uses just for 5.
    if (after && m <= 4) {
        if (!overlapPick(e, *e.afterLandlordRec[0], m, true)) overlapPick(e, p3, m, false);
        return;
    }
    reserveLine(e, p3, m);
}

}  // namespace

void landlordFollowPairLine(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    const HandRecord& l = planOf(e, kLandlord);
    const HandRecord& l3 = *e.landlordRec[3];
    const int m = pairsToBeat(e);
    // Unlike the farmers, the landlord does not consider a bomb for lengths outside this range;
    // the buffer stays as it came in.
    if (m < 3 || m > 6) return;
    if (hands(e, kLandlord) < 2 && landlordBombDecision(e)) return;
    if (equalLine(e, l, m)) return;
    if (m <= 5) {
        if (ai.landlordOutlook[1] && (landlordShouldBomb(e) || landlordBombDecision(e))) return;
        if (cutLine(e, l, m, false)) return;
    }
    // With neither farmer's outlook entry set there is no pressure to spend a bomb or the reserve.
    if (ai.afterFarmerOutlook[1] == 0 && ai.beforeFarmerOutlook[1] == 0) return pass(e);
    if (landlordBombDecision(e)) return;
    const bool armedLandlord = armed(l);
    if (ai.lastMoverSeat == 2) {
        if (ai.beforeFarmerOutlook[1] < 0x40 || (armedLandlord && hands(e, kBeforeFarmer) != 1)) return pass(e);
        reserveLine(e, l3, m);
        return;
    }
    const bool contested = ai.afterFarmerOutlook[1] >= 0x40 && !(armedLandlord && hands(e, kAfterFarmer) != 1);
    // Feedable means the after-farmer can lead something lower than the before-farmer's last play,
    // such as a single 5 to a last single 9. The card count selects the kind to compare, with 3
    // and 4 cards both judged by the triple.
    bool feedable = false;
    if (!contested && hands(e, kBeforeFarmer) == 1) {
        const HandRecord& a2 = *e.afterLandlordRec[2];
        const HandRecord& b = planOf(e, kBeforeFarmer);
        switch (ai.beforeLandlordCardCount) {
            case 1: feedable = a2.first(hr::kSingles) < b.first(hr::kSingles); break;
            case 2: feedable = a2.first(hr::kPairs) && a2.first(hr::kPairs) < b.first(hr::kPairs); break;
            case 3:
            case 4: feedable = a2.first(hr::kTriples) && a2.first(hr::kTriples) < b.first(hr::kTriples); break;
            default: break;
        }
    }
    if (contested || feedable) reserveLine(e, l3, m);
    else pass(e);
}

void afterFarmerFollowPairLine(RuleEngineState& e) {
    if (afterFarmerPartnerBomb(e, 2, true)) return;
    const AIObject& ai = e.ai();
    farmerFollowPairLine(e, {kAfterFarmer, ai.afterFarmerOutlook, ai.beforeFarmerOutlook, 1, afterFarmerShouldBomb,
                             afterFarmerBombNow});
}

void beforeFarmerFollowPairLine(RuleEngineState& e) {
    const AIObject& ai = e.ai();
    farmerFollowPairLine(e, {kBeforeFarmer, ai.beforeFarmerOutlook, ai.afterFarmerOutlook, 2, beforeFarmerShouldBomb,
                             beforeFarmerBombDecision});
}

}  // namespace gameai
