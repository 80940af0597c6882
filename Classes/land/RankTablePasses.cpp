// Preparation and marking passes over the RankTable (see RankTablePasses.h).
#include "RankTablePasses.h"

#include <cstring>

namespace gameai {

namespace {

constexpr int kMaxSegmentLength = 5;  // lines of triples are cut into segments of at most 5

// Calls f(start, length) for every maximal run of indices 0..11 whose count
// satisfies accept.
template <class Accept, class F>
void forEachRun(const uint8_t* counts, Accept accept, F f) {
    int i = 0;
    while (i <= kLastRunIndex) {
        if (!accept(counts[i])) {
            ++i;
            continue;
        }
        const int start = i;
        while (i <= kLastRunIndex && accept(counts[i])) ++i;
        f(start, i - start);
    }
}

// Calls f(start, length) for the segments of at most 5 ranks cut from the bottom of a run.
template <class F>
void forEachSegment(int start, int length, F f) {
    while (length > 0) {
        const int segment = length < kMaxSegmentLength ? length : kMaxSegmentLength;
        f(start, segment);
        start += segment;
        length -= segment;
    }
}

void markPairCover(uint8_t* countFlags, uint8_t* pairLineFlags, int start, int length) {
    for (int i = start; i < start + length; ++i) {
        if (length >= 3 && length <= 5) countFlags[i] |= static_cast<uint8_t>(1u << (length + 2));
        else if (length == 6) pairLineFlags[i] |= 0x01;
        else if (length >= 7) pairLineFlags[i] |= 0x02;
    }
}

void markTripleCover(RuleEngineState& e, bool acceptBombs) {
    uint8_t* flags = rankRow(e, kTripleLineFlags);
    auto accept = [acceptBombs](uint8_t c) { return acceptBombs ? c >= 3 : c == 3; };
    forEachRun(rankCounts(e), accept, [&](int start, int length) {
        forEachSegment(start, length, [&](int p, int segment) {
            if (segment < 2) return;
            for (int i = p; i < p + segment; ++i) flags[i] |= static_cast<uint8_t>(1u << (segment - 2));
        });
    });
}

}  // namespace

void toRankKeys(RuleEngineState& e) {
    const int n = e.analysisCardCount < kAnalysisBufferSize ? e.analysisCardCount : kAnalysisBufferSize;
    for (int i = 0; i < n; ++i) e.analysisCards[i] = rankKeyOf(e.analysisCards[i]);
}

void countRanks(RuleEngineState& e) {
    uint8_t* counts = rankCounts(e);
    const int n = e.analysisCardCount < kAnalysisBufferSize ? e.analysisCardCount : kAnalysisBufferSize;
    for (int i = 0; i < n; ++i) {
        const int index = rankIndexOfKey(e.analysisCards[i]);
        if (index >= 0) ++counts[index];
    }
    if (counts[kSmallJokerIndex] == 1 && counts[kBigJokerIndex] == 1) {
        counts[kSmallJokerIndex] = counts[kBigJokerIndex] = kBothJokersCount;
    }
}

void setCountFlags(RuleEngineState& e) {
    const uint8_t* counts = rankCounts(e);
    uint8_t* small = rankRow(e, kCountFlags);
    uint8_t* big = rankRow(e, kBigCountFlags);
    for (int i = 0; i < kRankIndexCount; ++i) {
        const uint8_t c = counts[i];
        if (c <= 3) small[i] |= static_cast<uint8_t>(1u << c);
        else if (c <= 6) big[i] |= static_cast<uint8_t>(1u << (c - 4));
    }
}

void refreshCountFlags(RuleEngineState& e) {
    std::memset(e.rankTable.row[kCountFlags], 0, 4 * 16);  // rows 2..5
    setCountFlags(e);
}

void prepareRankTable(RuleEngineState& e) {
    std::memset(e.rankTable.row[kRankCounts], 0, 6 * 16);  // rows 1..6
    std::memcpy(e.rankTable.row[kRankValues], e.rankKeyRow, 16);
    toRankKeys(e);
    countRanks(e);
    setCountFlags(e);
}

void prepareAnalysis(RuleEngineState& e) {
    e.workHandRecord.clear();
    prepareRankTable(e);
}

void markPairRunStarts(RuleEngineState& e) {
    uint8_t* countFlags = rankRow(e, kCountFlags);
    uint8_t* pairLineFlags = rankRow(e, kPairLineFlags);
    auto accept = [](uint8_t c) { return c == 2 || c == 3; };
    forEachRun(rankCounts(e), accept, [&](int start, int length) {
        if (length < 2 || length > 9) return;
        for (int k = 2; k <= length; ++k) {
            const int index = start + length - k;
            if (k <= 5) countFlags[index] |= static_cast<uint8_t>(1u << (k + 2));
            else pairLineFlags[index] |= static_cast<uint8_t>(1u << (k - 6));
        }
    });
}

void markTripleRunStarts(RuleEngineState& e) {
    uint8_t* flags = rankRow(e, kTripleLineFlags);
    auto accept = [](uint8_t c) { return c == 3; };
    forEachRun(rankCounts(e), accept, [&](int start, int length) {
        forEachSegment(start, length, [&](int p, int segment) {
            for (int k = 2; k <= segment; ++k) flags[p + segment - k] |= static_cast<uint8_t>(1u << (k - 2));
        });
    });
}

void markTripleRunCover(RuleEngineState& e) { markTripleCover(e, false); }
void markTripleOrBombRunCover(RuleEngineState& e) { markTripleCover(e, true); }

void markPairRunCover(RuleEngineState& e) {
    uint8_t* countFlags = rankRow(e, kCountFlags);
    uint8_t* pairLineFlags = rankRow(e, kPairLineFlags);
    forEachRun(rankCounts(e), [](uint8_t c) { return c == 2; },
               [&](int start, int length) { markPairCover(countFlags, pairLineFlags, start, length); });
}

void markPairOrMoreRunCover(RuleEngineState& e) {
    uint8_t* countFlags = rankRow(e, kCountFlags);
    uint8_t* pairLineFlags = rankRow(e, kPairLineFlags);
    forEachRun(rankCounts(e), [](uint8_t c) { return c >= 2; },
               [&](int start, int length) { markPairCover(countFlags, pairLineFlags, start, length); });
}

// Pair runs where a triple may stand in at the first three positions: at the
// first when the next two ranks hold a pair each and the third after it does
// not (the triple then gives one pair to a 3-pair line), at the second or third
// when the next rank holds a pair. A triple at the first position that fails
// its test is skipped; anything else ends the run. The look-ahead reads the
// pair of 2s like any other pair, though the 2s never join the run itself.
void markPairRunCoverWithTriples(RuleEngineState& e) {
    const uint8_t* c = rankCounts(e);
    uint8_t* countFlags = rankRow(e, kCountFlags);
    uint8_t* pairLineFlags = rankRow(e, kPairLineFlags);
    auto holdsPair = [c](int i) { return i < kRankIndexCount && c[i] == 2; };
    int i = 0;
    while (i <= kLastRunIndex) {
        const bool tripleLeads = c[i] == 3 && holdsPair(i + 1) && holdsPair(i + 2) && !holdsPair(i + 3);
        if (c[i] != 2 && !tripleLeads) {
            ++i;
            continue;
        }
        const int start = i++;
        while (i <= kLastRunIndex) {
            const int position = i - start;  // 0-based within the run
            const bool ok = c[i] == 2 || (c[i] == 3 && position <= 2 && holdsPair(i + 1));
            if (!ok) break;
            ++i;
        }
        markPairCover(countFlags, pairLineFlags, start, i - start);
    }
}

void markStraightCandidates(RuleEngineState& e) {
    uint8_t* flags = rankRow(e, kTripleLineFlags);
    uint8_t* position = rankRow(e, kRunPosition);
    std::memset(position, 0, 16);
    for (int i = 0; i < 16; ++i) flags[i] &= 0x7F;
    e.straightCandidateTop = 0;
    e.straightCandidateLength = 0;
    forEachRun(rankCounts(e), [](uint8_t c) { return c >= 1 && c <= 3; }, [&](int start, int length) {
        if (length < 5) return;
        for (int k = 0; k < length; ++k) {
            flags[start + k] |= 0x80;
            position[start + k] = static_cast<uint8_t>(k + 1);
        }
        e.straightCandidateTop = rankKeyOfIndex(start + length - 1);
        e.straightCandidateLength = static_cast<uint8_t>(length);
    });
}

int pairStartMark(RuleEngineState& e, int index) {
    const uint8_t countFlags = rankRow(e, kCountFlags)[index];
    const uint8_t pairLineFlags = rankRow(e, kPairLineFlags)[index];
    for (int k = 9; k >= 6; --k) {
        if (pairLineFlags & (1u << (k - 6))) return k;
    }
    for (int k = 5; k >= 2; --k) {
        if (countFlags & (1u << (k + 2))) return k;
    }
    return 0;
}

}  // namespace gameai
