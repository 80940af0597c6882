// Beat pickers (see BeatPickers.h). One scanner serves every picker: a list of
// candidate keys from the record, the bounds, and the width of the answer.
#include "BeatPickers.h"

#include "PlayBufferWriter.h"
#include "RoleContext.h"

#include <initializer_list>

namespace gameai {

namespace {

// Keys are single bytes, at most 255, so this bound excludes none.
constexpr int kNoUpper = 256;

// The lower bound is included and the upper one is not: against key 10 with bounds 0 and 15, keys
// 11 to 14 fit. Key 0 is refused as an empty entry.
bool fits(const RuleEngineState& e, int key, int upper, int lower) {
    return key != 0 && key > e.ai().lastPlayKey && key >= lower && key < upper;
}

bool write(RuleEngineState& e, int key, int width) { return leadKeys(e, static_cast<uint8_t>(key), width); }

// The first entry of a group (in list order) that fits, written `width` times.
bool scanGroup(RuleEngineState& e, const HandRecord& r, HandGroup g, int width, int upper, int lower) {
    // Positions start at 1, and the capacity stops the scan if the count exceeds the group's
    // slots. The record's order decides which fitting entry wins, not the smallest key.
    for (int k = 1; k <= r.count(g) && k <= g.capacity; ++k) {
        if (fits(e, r.at(g, k), upper, lower)) return write(e, r.at(g, k), width);
    }
    return false;
}

// Only the group's first entry.
bool firstOfGroup(RuleEngineState& e, const HandRecord& r, HandGroup g, int width, int upper, int lower) {
    // If the first entry does not fit, the answer is false even when a later one would.
    return r.count(g) > 0 && fits(e, r.first(g), upper, lower) && write(e, r.first(g), width);
}

// Only the group's last entry.
bool lastOfGroup(RuleEngineState& e, const HandRecord& r, HandGroup g, int width, int lower) {
    return r.count(g) > 0 && fits(e, r.last(g), kNoUpper, lower) && write(e, r.last(g), width);
}

// Any length other than 2, 3 or 4 selects the group of five-triple lines.
HandGroup tripleLineGroup(int length) {
    switch (length) {
        case 2: return hr::kTripleLine2;
        case 3: return hr::kTripleLine3;
        case 4: return hr::kTripleLine4;
        default: return hr::kTripleLine5;
    }
}

}  // namespace

bool beatWithSingle(RuleEngineState& e, const HandRecord& r, int upper) {
    return scanGroup(e, r, hr::kSingles, 1, upper, 0);
}
bool beatWithSingleInRange(RuleEngineState& e, const HandRecord& r, int upper, int lower) {
    return scanGroup(e, r, hr::kSingles, 1, upper, lower);
}
bool beatWithPair(RuleEngineState& e, const HandRecord& r, int upper) { return scanGroup(e, r, hr::kPairs, 2, upper, 0); }
bool beatWithPairInRange(RuleEngineState& e, const HandRecord& r, int upper, int lower) {
    return scanGroup(e, r, hr::kPairs, 2, upper, lower);
}
bool beatWithPairFromTriple(RuleEngineState& e, const HandRecord& r, int upper, int lower) {
    return scanGroup(e, r, hr::kTriples, 2, upper, lower);
}
// Splits only the first bomb of the record; later bombs are not tried.
bool beatWithPairFromBomb(RuleEngineState& e, const HandRecord& r, int lower) {
    return firstOfGroup(e, r, hr::kBombs, 2, kNoUpper, lower);
}
bool beatWithTripleFromBomb(RuleEngineState& e, const HandRecord& r, int lower) {
    return firstOfGroup(e, r, hr::kBombs, 3, kNoUpper, lower);
}
bool landlordPairFromBomb(RuleEngineState& e, int lower) {
    // A lower bound under 13 is raised to 13, so 9 becomes 13 while 14 stays.
    return firstOfGroup(e, *e.landlordRec[3], hr::kBombs, 2, kNoUpper, lower < 13 ? 13 : lower);
}
bool beatWithSingleFromPair(RuleEngineState& e, const HandRecord& r, int upper, int lower) {
    return scanGroup(e, r, hr::kPairs, 1, upper, lower);
}
bool beatWithTripleInRange(RuleEngineState& e, const HandRecord& r, int upper, int lower) {
    return scanGroup(e, r, hr::kTriples, 3, upper, lower);
}
bool beatWithTriple(RuleEngineState& e, const HandRecord& r, int upper) {
    return scanGroup(e, r, hr::kTriples, 3, upper, 0);
}
bool beatWithTripleFromLine(RuleEngineState& e, const HandRecord& r, int length, int lower) {
    return scanGroup(e, r, tripleLineGroup(length), 3, kNoUpper, lower);
}
bool beatWithSingleFromTriple(RuleEngineState& e, const HandRecord& r, int upper, int lower) {
    return scanGroup(e, r, hr::kTriples, 1, upper, lower);
}
bool beatWithSingleFromTripleLine(RuleEngineState& e, const HandRecord& r, int lower) {
    // When the record has a line of two triples, its last entry alone decides; the three-triple
    // lines are not tried even if that entry fails.
    if (r.count(hr::kTripleLine2) > 0) return lastOfGroup(e, r, hr::kTripleLine2, 1, lower);
    return lastOfGroup(e, r, hr::kTripleLine3, 1, lower);
}
bool beatWithPairFromTripleLine(RuleEngineState& e, const HandRecord& r, int lower) {
    // Shorter lines are broken up first, and a line whose last entry does not fit passes the turn
    // to the next length.
    for (int length : {2, 3, 4, 5}) {
        if (lastOfGroup(e, r, tripleLineGroup(length), 2, lower)) return true;
    }
    return false;
}
bool beatWithPairFromPairLine(RuleEngineState& e, const HandRecord& r, int lower) {
    for (HandGroup g : {hr::kPairLine4, hr::kPairLine5, hr::kPairLine6}) {
        if (lastOfGroup(e, r, g, 2, lower)) return true;
    }
    const uint8_t top = r.last(hr::kPairLine3);
    if (r.count(hr::kPairLine3) == 0) return false;
    // Only for three-pair lines are all three ranks tried, from the lowest up. With top 9 against
    // key 7, rank 7 fails and a pair of 8s is written.
    for (int rank = top - 2; rank <= top; ++rank) {
        if (fits(e, rank, kNoUpper, lower)) return write(e, rank, 2);
    }
    return false;
}
bool beatWithSingleFromPairLine(RuleEngineState& e, const HandRecord& r, int lower) {
    // Three-pair lines come last here, after the longer ones, and only their top is offered.
    for (HandGroup g : {hr::kPairLine4, hr::kPairLine5, hr::kPairLine6, hr::kPairLine3}) {
        if (lastOfGroup(e, r, g, 1, lower)) return true;
    }
    return false;
}
bool beatWithSingleFromLongStraight(RuleEngineState& e, const HandRecord& r, int lower) {
    for (int k = 1; k <= r.straightCount() && k <= hr::kStraightCapacity; ++k) {
        // From six cards up, giving away the top still leaves a run of at least five.
        if (r.straightLength(k) >= 6 && fits(e, r.straightTop(k), kNoUpper, lower)) return write(e, r.straightTop(k), 1);
    }
    return false;
}
// Takes the top of a straight of any length, so a five-card one is broken; callers that want to
// spare those use the long-straight picker.
bool beatWithSingleFromStraight(RuleEngineState& e, const HandRecord& r, int lower) {
    for (int k = 1; k <= r.straightCount() && k <= hr::kStraightCapacity; ++k) {
        if (fits(e, r.straightTop(k), kNoUpper, lower)) return write(e, r.straightTop(k), 1);
    }
    return false;
}
bool landlordBeatWithHighSingle(RuleEngineState& e) {
    const HandRecord& l = *e.landlordRec[1];
    // Keys 13 to 15 qualify, and a triple is split before a pair.
    return scanGroup(e, l, hr::kTriples, 1, 16, 13) || scanGroup(e, l, hr::kPairs, 1, 16, 13);
}
bool landlordBeatWithSingleStepwise(RuleEngineState& e) {
    const HandRecord& l = *e.landlordRec[1];
    // The bounds widen in turn: triples at 15, pairs from 13, triples from 10, pairs from 9.
    // Against key 9 with a triple of 11 and a pair of 14, the second step answers with a 14 before
    // the triple is considered.
    return scanGroup(e, l, hr::kTriples, 1, 16, 15) || scanGroup(e, l, hr::kPairs, 1, 16, 13) ||
           scanGroup(e, l, hr::kTriples, 1, 16, 10) || scanGroup(e, l, hr::kPairs, 1, 16, 9);
}
bool beatWithSingleFromSpareTriple(RuleEngineState& e, const HandRecord& r) {
    // A triple is split only if the record has more kicker slots than singles and pairs to fill
    // them: 3 slots against one single and one pair pass, 2 slots do not.
    if (kickerSlots(r) <= r.singleCount() + r.pairCount()) return false;
    return scanGroup(e, r, hr::kTriples, 1, 16, 3);
}
bool beatWithPairNextToStraight(RuleEngineState& e, const HandRecord& r) {
    // Pairs of 15 and above are skipped below, so against 14 or more no pair could fit.
    if (e.ai().lastPlayKey >= 14) return false;
    for (int p = 1; p <= r.pairCount(); ++p) {
        const int key = r.at(hr::kPairs, p);
        if (key >= 15 || !fits(e, key, kNoUpper, 0)) continue;
        for (int k = 1; k <= r.straightCount() && k <= hr::kStraightCapacity; ++k) {
            const int top = r.straightTop(k), bottom = top - r.straightLength(k) + 1;
            // Writes one card, splitting a pair whose rank would extend a straight. For a straight
            // with top 9 and length 5 the bottom is 5, so keys 10 and 4 qualify.
            if (key == top + 1 || key == bottom - 1) return write(e, key, 1);
        }
    }
    return false;
}

}  // namespace gameai
