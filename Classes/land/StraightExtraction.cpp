// Straight extraction (see StraightExtraction.h).
//
// The growth rule for ranks holding 2 or 3 cards, our own design on top of the
// fixed start, acceptance and restart rules:
// - A rank holding 1 card is always taken.
// - A pair rank whose next rank lies outside the run is taken (one broken pair)
//   only while the straight is shorter than 5 ranks, and growth stops there.
// - A pair rank whose next rank holds 1 card is taken (one broken pair).
// - Any other pair rank (its next rank holds 2 or 3 cards) is taken while the
//   straight is shorter than 5 ranks, since it is needed to reach 5 and the
//   acceptance test rejects a straight that breaks too many pairs. Once the
//   straight has 5 ranks it is taken only when the pairs from it upward are at
//   most two and the rank just above them holds a single card inside the run:
//   two pairs can form no pair line, so passing through them gains that single
//   for the straight, while three or more pairs keep their line.
// - A triple rank is taken (one broken triple) only while the straight is
//   shorter than 5 ranks; a longer straight never breaks a triple, which plays
//   as well with a kicker as the longer straight would.
// - Anything else stops the growth.
// So a straight only crosses a pair line or a line of triples while it is
// still short of 5 ranks (where acceptance limits the damage) or when the line
// could not survive anyway (fewer than three pairs).
#include "StraightExtraction.h"

#include "RankTablePasses.h"

#include <cstring>

namespace gameai {

namespace {

constexpr int kMinStraight = 5;
constexpr int kKingIndex = 10;

struct Straight {
    int start = 0;       // rank index of its bottom
    int length = 0;
    int brokenPairs = 0;
    int brokenTriples = 0;
    int stopIndex = 0;   // the rank at which growth stopped
    bool reachedAce = false;
};

bool inCandidateRun(RuleEngineState& e, int i) {
    return i >= 0 && i <= kLastRunIndex && (rankRow(e, kTripleLineFlags)[i] & 0x80) != 0;
}

// Normally a single card; a pair line of k >= 5 pairs from this rank that is
// followed by a single card lets the straight start on the pair instead (any
// count for k = 5, exactly 2 cards for longer lines).
bool isStraightStart(RuleEngineState& e, int i) {
    const uint8_t* c = rankCounts(e);
    if (c[i] == 1) return true;
    const int k = pairStartMark(e, i);
    if (k < 5 || i + k > kLastRunIndex || c[i + k] != 1) return false;
    return k == 5 || c[i] == 2;
}

// At most two pair ranks from i upward, then a single card inside the run.
bool pairsLeadToSingle(RuleEngineState& e, int i) {
    const uint8_t* c = rankCounts(e);
    int j = i;
    while (j - i < 3 && inCandidateRun(e, j) && c[j] == 2) ++j;
    return j - i <= 2 && inCandidateRun(e, j) && c[j] == 1;
}

Straight growStraight(RuleEngineState& e, int start) {
    const uint8_t* c = rankCounts(e);
    Straight s;
    s.start = start;
    s.length = 1;
    if (c[start] >= 2) s.brokenPairs = 1;  // a pair start (or a triple opening a 5-pair line)
    int r = start + 1;
    for (;; ++r) {
        if (r > kLastRunIndex) {
            s.reachedAce = true;
            break;
        }
        if (!inCandidateRun(e, r)) break;
        bool take = false;
        bool stopAfter = false;
        if (c[r] == 1) {
            take = true;
        } else if (c[r] == 2) {
            const bool nextInRun = inCandidateRun(e, r + 1);
            if (!nextInRun) {
                take = s.length < kMinStraight;
                stopAfter = true;
            } else if (c[r + 1] == 1) {
                take = true;
            } else {
                take = s.length < kMinStraight || pairsLeadToSingle(e, r);
            }
            if (take) ++s.brokenPairs;
        } else if (c[r] == 3) {
            take = s.length < kMinStraight;
            if (take) ++s.brokenTriples;
        }
        if (!take) break;
        ++s.length;
        if (stopAfter) break;
    }
    s.stopIndex = r;
    if (s.start + s.length - 1 == kLastRunIndex) s.reachedAce = true;
    return s;
}

// Extends a short straight downward over pairs and triples, then accepts it
// when at least half its ranks are single cards and no more than length - 4
// triples were broken; an accepted straight is recorded and its cards taken.
bool acceptStraight(RuleEngineState& e, Straight s) {
    uint8_t* c = rankCounts(e);
    for (int j = s.start - 1; s.length < kMinStraight; --j) {
        if (j < 0) return false;
        if (c[j] == 2) ++s.brokenPairs;
        else if (c[j] == 3) ++s.brokenTriples;
        else return false;
        s.start = j;
        ++s.length;
    }
    const int singles = s.length - s.brokenPairs - s.brokenTriples;
    if (singles < (s.length + 1) / 2 || s.length - s.brokenTriples < 4) return false;
    const int top = s.start + s.length - 1;
    if (!e.workHandRecord.appendStraight(static_cast<uint8_t>(s.length), rankKeyOfIndex(top))) {
        return false;
    }
    for (int i = top; i >= s.start; --i) --c[i];  // removeStraightCards, from the top down
    return true;
}

void rebuildMarksAfterStraight(RuleEngineState& e) {
    std::memset(e.rankTable.row[kCountFlags], 0, 5 * 16);  // rows 2..6
    setCountFlags(e);
    markPairRunStarts(e);
    markTripleRunStarts(e);
}

}  // namespace

void extractStraights(RuleEngineState& e) {
    // Every accepted straight takes at least 5 cards, so the loop ends.
    for (;;) {
        markStraightCandidates(e);
        if (e.straightCandidateTop == 0) return;
        bool accepted = false;
        int i = 0;
        while (i <= kLastRunIndex) {
            if (!inCandidateRun(e, i) || !isStraightStart(e, i)) {
                ++i;
                continue;
            }
            const Straight s = growStraight(e, i);
            const bool lastTry = i >= kKingIndex || s.reachedAce;
            accepted = acceptStraight(e, s);
            if (lastTry) return;
            if (accepted) break;
            i = s.stopIndex + 1;
        }
        if (!accepted) return;
        rebuildMarksAfterStraight(e);
    }
}

}  // namespace gameai
