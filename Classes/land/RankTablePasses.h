// The marking passes of the hand decomposition over the RankTable.
//
// A hand is judged per rank: the preparation turns the analysis buffer into
// rank keys and counts them per rank index; the marking passes then flag, for
// each rank, which lines of pairs or triples and which straight candidate run
// it can belong to. Runs are maximal stretches of consecutive ranks 3..A (the
// 2 and the jokers never join a run) that satisfy a count condition. Each pass
// reads the counts that the extractions before it left, so the flags are
// rebuilt (refreshCountFlags) before a pass that needs fresh ones.
#pragma once

#include "RuleEngineState.h"

#include <cstdint>

namespace gameai {

constexpr int kRankIndexCount = 15;   // 3..A, 2, small joker, big joker
constexpr int kLastRunIndex = 11;     // runs stop at the A
constexpr int kTwoIndex = 12;
constexpr int kSmallJokerIndex = 13;
constexpr int kBigJokerIndex = 14;
constexpr uint8_t kBothJokersCount = 6;

// Rank key of an EngineCard: c & 0x7F for jokers (and the 0xFF marker), else its rank nibble.
inline uint8_t rankKeyOf(uint8_t card) { return engineCardKey(card); }
// Rank index 0..14 of a rank key, or -1 for keys that are counted nowhere.
inline int rankIndexOfKey(uint8_t key) {
    if (key >= 3 && key <= 15) return key - 3;
    if (key == kEngineSmallJoker) return kSmallJokerIndex;
    if (key == kEngineBigJoker) return kBigJokerIndex;
    return -1;
}
// Rank key of a rank index 0..14.
inline uint8_t rankKeyOfIndex(int index) {
    if (index >= 0 && index <= kTwoIndex) return static_cast<uint8_t>(index + 3);
    if (index == kSmallJokerIndex) return kEngineSmallJoker;
    if (index == kBigJokerIndex) return kEngineBigJoker;
    return 0;
}

inline uint8_t* rankRow(RuleEngineState& e, RankRow row) { return e.rankTable.row[row]; }
inline uint8_t* rankCounts(RuleEngineState& e) { return e.rankTable.row[kRankCounts]; }

// Each of the first analysisCardCount cards becomes its rank key in place.
void toRankKeys(RuleEngineState& e);
// Counts the keys per rank index; both jokers held once each count 6 each.
void countRanks(RuleEngineState& e);
// Sets the one count bit of each rank in countFlags or bigCountFlags.
void setCountFlags(RuleEngineState& e);
// Clears rows 2..5 and sets the count bits again from the current counts.
void refreshCountFlags(RuleEngineState& e);
// Rows 0..6 rebuilt from the analysis buffer; the work record is left alone.
void prepareRankTable(RuleEngineState& e);
// The full preparation: the work record cleared, then prepareRankTable.
void prepareAnalysis(RuleEngineState& e);

// Start marks: each rank of a pair run (counts 2-3) of 2..9 ranks is marked
// with the length of the pair line from it to the run's top (2..5: countFlags
// bits 4..7; 6..9: pairLineFlags bits 0..3).
void markPairRunStarts(RuleEngineState& e);
// Start marks of triple runs (count 3), cut into segments of at most 5 from the
// bottom: tripleLineFlags bit (length from the rank to the segment's top) - 2.
void markTripleRunStarts(RuleEngineState& e);
// Cover marks: every rank of a segment gets the bit of the segment's length.
void markTripleRunCover(RuleEngineState& e);
void markTripleOrBombRunCover(RuleEngineState& e);
void markPairRunCover(RuleEngineState& e);
void markPairOrMoreRunCover(RuleEngineState& e);
void markPairRunCoverWithTriples(RuleEngineState& e);
// Candidate runs of a straight (counts 1-3, at least 5 ranks): tripleLineFlags
// bit 7, runPosition 1..L, and the highest run in straightCandidateTop/Length.
void markStraightCandidates(RuleEngineState& e);

// The start mark at a rank: length of the pair line from it, 0 when none.
int pairStartMark(RuleEngineState& e, int index);

}  // namespace gameai
