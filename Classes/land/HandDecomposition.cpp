// The extraction passes and the three decompositions (see HandDecomposition.h).
#include "HandDecomposition.h"

#include "RankTablePasses.h"
#include "StraightExtraction.h"

#include <cstring>

namespace gameai {

namespace {

// Splits a hand by running extraction passes over the shared rank counts. Each pass appends what
// it finds to workHandRecord and takes those cards out of the counts, so the order of passes
// decides which combination gets a contested card. The passes for lines depend on flag rows that
// must be rebuilt after the counts change. A final step files the leftovers and scores the record,
// and decomposeHand compares the scores of three such runs.
constexpr uint8_t kBigJokerKey = 0x6F;
constexpr int kQueenKey = 12;

enum class PairCover { Plain, WithTriples };

// Stops at zero, because an unsigned byte would otherwise wrap to a large count.
void takeCards(RuleEngineState& e, int index, int n) {
    uint8_t* c = rankCounts(e);
    c[index] = static_cast<uint8_t>(c[index] >= n ? c[index] - n : 0);
}

void extractBombsAndRocket(RuleEngineState& e) {
    uint8_t* c = rankCounts(e);
    HandRecord& rec = e.workHandRecord;
    for (int i = 0; i <= kTwoIndex; ++i) {
        if (c[i] == 4) {
            rec.append(hr::kBombs, rankKeyOfIndex(i));
            c[i] = 0;
        } else if (c[i] == 5) {
            rec.append(hr::kQuints, rankKeyOfIndex(i));
            c[i] = 0;
        }
    }
    if (c[kSmallJokerIndex] == kBothJokersCount) {
        rec.append(hr::kRocket, kEngineSmallJoker);
        // Both slots are cleared so that the later passes for pairs and singles, which scan up to
        // the big joker, do not list a joker again.
        c[kSmallJokerIndex] = c[kBigJokerIndex] = 0;
    }
}

void extractTripleLines(RuleEngineState& e) {
    static constexpr HandGroup kGroups[4] = {hr::kTripleLine2, hr::kTripleLine3, hr::kTripleLine4,
                                             hr::kTripleLine5};
    const uint8_t* flags = rankRow(e, kTripleLineFlags);
    int i = 0;
    while (i <= kTwoIndex) {
        int bit = 0;
        while (bit < 4 && !(flags[i] & (1u << bit))) ++bit;
        // The lowest set bit gives the length: bit 0 means two triples, bit 3 means five. No bit
        // set means no line starts here.
        if (bit == 4) {
            ++i;
            continue;
        }
        const int length = bit + 2;
        const int top = i + length - 1 <= kLastRunIndex ? i + length - 1 : kLastRunIndex;
        e.workHandRecord.append(kGroups[bit], rankKeyOfIndex(top));
        for (int r = i; r <= top; ++r) takeCards(e, r, 3);
        // The flags are not refreshed while cards are taken, so the scan must jump past the line
        // or its other ranks would match again.
        i = top + 1;
    }
}

void extractPairLines(RuleEngineState& e) {
    const uint8_t* countFlags = rankRow(e, kCountFlags);
    const uint8_t* pairLineFlags = rankRow(e, kPairLineFlags);
    HandRecord& rec = e.workHandRecord;
    int i = 0;
    while (i <= kTwoIndex) {
        int length = 0;
        // The lengths are tested from short to long. Lengths 3 to 6 have a flag each, while the
        // last flag only marks longer lines, whose length is found by walking the flagged ranks.
        if (countFlags[i] & 0x20) length = 3;
        else if (countFlags[i] & 0x40) length = 4;
        else if (countFlags[i] & 0x80) length = 5;
        else if (pairLineFlags[i] & 0x01) length = 6;
        else if (pairLineFlags[i] & 0x02) {
            while (i + length <= kLastRunIndex && (pairLineFlags[i + length] & 0x02)) ++length;
        }
        if (length == 0) {
            ++i;
            continue;
        }
        // Cuts the line at the last rank a run may hold; the switch then files it by its shortened
        // length.
        if (i + length - 1 > kLastRunIndex) length = kLastRunIndex - i + 1;
        const uint8_t top = rankKeyOfIndex(i + length - 1);
        switch (length) {
            case 3: rec.append(hr::kPairLine3, top); break;
            case 4: rec.append(hr::kPairLine4, top); break;
            case 5: rec.append(hr::kPairLine5, top); break;
            case 6: rec.append(hr::kPairLine6, top); break;
            default:
                if (rec.bytes[hr::kLongPairLineCount] == 0) {
                    rec.bytes[hr::kLongPairLineCount] = 1;
                    rec.bytes[hr::kLongPairLineLength] = static_cast<uint8_t>(length);
                    rec.bytes[hr::kLongPairLineTop] = top;
                } else {
                    // Zero length makes the loop below take nothing, and the scan still moves on
                    // by one rank.
                    length = 0;  // no room for a second long line: its pairs stay
                }
                break;
        }
        for (int r = i; r < i + length; ++r) takeCards(e, r, 2);
        i += length > 0 ? length : 1;
    }
}

// Lines of triples and of pairs; skipped for a farmer's hand while the
// landlord is down to one card (every pair and triple then plays on its own).
void extractLines(RuleEngineState& e, PairCover cover) {
    if (!(e.analysisIsLandlord == 1 || e.ai().landlordTopSingle == 0)) return;
    refreshCountFlags(e);
    markTripleRunCover(e);
    extractTripleLines(e);
    // The triple lines have just lowered the counts, so the flags must be renewed before pair
    // lines are marked.
    refreshCountFlags(e);
    if (cover == PairCover::Plain) markPairRunCover(e);
    else markPairRunCoverWithTriples(e);
    extractPairLines(e);
}

void extractGroupOfCount(RuleEngineState& e, HandGroup group, int lastIndex, uint8_t n) {
    uint8_t* c = rankCounts(e);
    for (int i = 0; i <= lastIndex; ++i) {
        // The count is cleared only when the append succeeds, so a full group leaves the cards in
        // the counts. The upward scan keeps each list ascending, which the first() and last()
        // readers below rely on.
        if (c[i] == n && e.workHandRecord.append(group, rankKeyOfIndex(i))) c[i] = 0;
    }
}

// A single card adjacent to a straight lengthens it, at the top or the bottom.
void extendStraightsWithSingles(RuleEngineState& e) {
    uint8_t* c = rankCounts(e);
    HandRecord& rec = e.workHandRecord;
    for (int i = 0; i <= kLastRunIndex; ++i) {
        if (c[i] != 1) continue;
        const int rank = rankKeyOfIndex(i);
        // A straight of length 5 with top 10 covers 6..10, so 11 joins above and 5 (10 - 5) joins
        // below. Ranks are visited upward, so 11 and then 12 can both join the same straight, but
        // 4 is tried before 5 and finds no place.
        for (int k = 1; k <= rec.straightCount(); ++k) {
            const int length = rec.straightLength(k);
            const int top = rec.straightTop(k);
            if (top + 1 == rank) {
                rec.setStraight(k, static_cast<uint8_t>(length + 1), static_cast<uint8_t>(rank));
            } else if (top - length == rank) {
                rec.setStraight(k, static_cast<uint8_t>(length + 1), static_cast<uint8_t>(top));
            } else {
                continue;
            }
            c[i] = 0;
            break;
        }
    }
}

// Step 10 of every decomposition: what is left becomes triples, pairs and singles.
void finishDecomposition(RuleEngineState& e) {
    extractGroupOfCount(e, hr::kTriples, kTwoIndex, 3);
    extractGroupOfCount(e, hr::kPairs, kBigJokerIndex, 2);
    // Must come before the singles are listed, since that pass clears the counts this one looks
    // for.
    extendStraightsWithSingles(e);
    extractGroupOfCount(e, hr::kSingles, kBigJokerIndex, 1);
    HandRecord& rec = e.workHandRecord;
    rec.bytes[hr::kHandCount] = countHandsForDecomposition(rec);
    rec.bytes[hr::kBombRocketCount] = static_cast<uint8_t>(rec.bombCount() + rec.rocketCount());
}

void startDecomposition(RuleEngineState& e) {
    prepareAnalysis(e);
    markPairRunStarts(e);
    markTripleRunStarts(e);
}

void straightsFirst(RuleEngineState& e, PairCover cover) {
    startDecomposition(e);
    extractStraights(e);
    extractBombsAndRocket(e);
    extractLines(e, cover);
    finishDecomposition(e);
}

uint8_t countHands(const HandRecord& r, bool bigJokerFree) {
    using namespace hr;
    const uint8_t main = static_cast<uint8_t>(
        r.straightCount() + r.longPairLineCount() + r.count(kPairLine6) + r.count(kPairLine5) +
        r.tripleCount() + r.count(kPairLine3) + r.count(kPairLine4) + r.count(kTripleLine2) +
        r.count(kTripleLine3) + r.count(kTripleLine4) + r.count(kTripleLine5));
    uint8_t loose = static_cast<uint8_t>(r.singleCount() + r.pairCount());
    // Each triple, alone or in a line, can carry one loose single or pair. One straight, two
    // triples and four loose groups give main 3 and slots 2, so the result is 3 + 2 = 5.
    const uint8_t slots = static_cast<uint8_t>(r.tripleCount() + 2 * r.count(kTripleLine2) +
                                               3 * r.count(kTripleLine3) + 4 * r.count(kTripleLine4) +
                                               5 * r.count(kTripleLine5));
    // The singles are listed in ascending order during a decomposition, so a big joker can only be
    // the last entry.
    if (bigJokerFree && slots < loose && r.last(kSingles) == kBigJokerKey) --loose;
    if (slots == loose) return main;
    if (slots < loose) return static_cast<uint8_t>(main + (loose - slots));
    const int spare = slots - loose;
    // Three spare slots can absorb a three-pair line as separate pairs, and four a four-pair line,
    // which saves that line's own play. At most one line is saved, however many slots are spare.
    if (spare >= 3 && (r.count(kPairLine3) > 0 || (r.count(kPairLine4) > 0 && spare >= 4))) {
        return static_cast<uint8_t>(main - 1);
    }
    return main;
}

// Looks only at the first, lowest line of three and of four pairs; at() gives 0 for an empty
// group, so 0 must not pass as a low top.
bool hasLowPairLine(const HandRecord& r) {
    const uint8_t top3 = r.first(hr::kPairLine3);
    const uint8_t top4 = r.first(hr::kPairLine4);
    return (top3 != 0 && top3 < kQueenKey) || (top4 != 0 && top4 < kQueenKey);
}

}  // namespace

uint8_t countHandsOfRecord(const HandRecord& record) { return countHands(record, false); }
uint8_t countHandsForDecomposition(const HandRecord& record) { return countHands(record, true); }

void decomposeHandVariantA(RuleEngineState& e) { straightsFirst(e, PairCover::Plain); }
void decomposeHandVariantB(RuleEngineState& e) { straightsFirst(e, PairCover::WithTriples); }

void decomposeHandVariantC(RuleEngineState& e) {
    startDecomposition(e);
    extractBombsAndRocket(e);
    extractLines(e, PairCover::WithTriples);
    // The flags still describe the hand before the lines were taken. They are wiped and rebuilt
    // from the reduced counts, so that straights use only cards that remain.
    std::memset(e.rankTable.row[kCountFlags], 0, 5 * 16);  // rows 2..6
    setCountFlags(e);
    markPairRunStarts(e);
    markTripleRunStarts(e);
    extractStraights(e);
    finishDecomposition(e);
}

void decomposeHand(RuleEngineState& e) {
    decomposeHandVariantA(e);
    // A copy is needed because every variant builds its result in the same workHandRecord.
    HandRecord better = e.workHandRecord;
    decomposeHandVariantB(e);
    if (better.handCount() > e.workHandRecord.handCount()) better = e.workHandRecord;
    decomposeHandVariantC(e);
    const HandRecord& third = e.workHandRecord;
    // If both need 5 plays, the third wins only with a low pair line. Whichever record is kept,
    // the rank counts stay as the third variant left them.
    const bool chooseThird = hasLowPairLine(third) ? third.handCount() <= better.handCount()
                                                   : third.handCount() < better.handCount();
    if (!chooseThird) e.workHandRecord = better;
}

}  // namespace gameai
