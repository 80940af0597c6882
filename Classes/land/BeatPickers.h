// Beat pickers: the first combination of one group of a hand record that
// beats the play to beat, within bounds.
//
// Each picker scans one group of a record (the singles, the pairs, the tops of
// the 3-pair lines, ...) for the first entry e above lastPlayKey with
// lower <= e < upper, writes e as many times as the answer has cards into the
// cleared play buffer and answers true; it writes nothing when no entry fits.
// The follow routines chain them in order, the first that writes ending the
// routine. Upper bounds are rank keys: 15 keeps the 2s back, 16 the jokers,
// 96 admits the small joker and 112 both.
#pragma once

#include "RuleEngineState.h"

namespace gameai {

bool beatWithSingle(RuleEngineState& e, const HandRecord& r, int upper);
bool beatWithSingleInRange(RuleEngineState& e, const HandRecord& r, int upper, int lower);
bool beatWithPair(RuleEngineState& e, const HandRecord& r, int upper);
bool beatWithPairInRange(RuleEngineState& e, const HandRecord& r, int upper, int lower);
bool beatWithPairFromTriple(RuleEngineState& e, const HandRecord& r, int upper, int lower);
bool beatWithPairFromBomb(RuleEngineState& e, const HandRecord& r, int lower);
bool beatWithTripleFromBomb(RuleEngineState& e, const HandRecord& r, int lower);
// A pair of 2s or higher from the first bomb of the landlord's working inventory.
bool landlordPairFromBomb(RuleEngineState& e, int lower);
bool beatWithSingleFromPair(RuleEngineState& e, const HandRecord& r, int upper, int lower);
bool beatWithTripleInRange(RuleEngineState& e, const HandRecord& r, int upper, int lower);
bool beatWithTriple(RuleEngineState& e, const HandRecord& r, int upper);
// A triple from the tops of the record's lines of `length` (2 to 5) triples.
bool beatWithTripleFromLine(RuleEngineState& e, const HandRecord& r, int length, int lower);
bool beatWithSingleFromTriple(RuleEngineState& e, const HandRecord& r, int upper, int lower);
bool beatWithSingleFromTripleLine(RuleEngineState& e, const HandRecord& r, int lower);
bool beatWithPairFromTripleLine(RuleEngineState& e, const HandRecord& r, int lower);
bool beatWithPairFromPairLine(RuleEngineState& e, const HandRecord& r, int lower);
bool beatWithSingleFromPairLine(RuleEngineState& e, const HandRecord& r, int lower);
bool beatWithSingleFromLongStraight(RuleEngineState& e, const HandRecord& r, int lower);
bool beatWithSingleFromStraight(RuleEngineState& e, const HandRecord& r, int lower);
bool landlordBeatWithHighSingle(RuleEngineState& e);
bool landlordBeatWithSingleStepwise(RuleEngineState& e);
bool beatWithSingleFromSpareTriple(RuleEngineState& e, const HandRecord& r);
bool beatWithPairNextToStraight(RuleEngineState& e, const HandRecord& r);

}  // namespace gameai
