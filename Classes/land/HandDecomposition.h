// Hand decomposition: the plan of a hand, as the fewest plays it needs.
//
// Three decompositions differ only in the order of their passes (straights
// before or after the lines, and which triples may stand in a pair line); each
// takes combinations out of the rank counts into workHandRecord, and the one
// needing the fewest plays wins, ties going to the earlier one except that a
// low pair line favours the lines-first split. All work on one engine
// instance's buffers and is not reentrant.
#pragma once

#include "HandRecord.h"
#include "RuleEngineState.h"

#include <cstdint>

namespace gameai {

// Splits the analysisCardCount cards of analysisCards into workHandRecord;
// reads analysisIsLandlord and landlordTopSingle (lines are taken only for
// the landlord's hand or while the landlord holds more than one card).
void decomposeHand(RuleEngineState& e);
// The three decompositions on their own (tests and the chooser use them).
void decomposeHandVariantA(RuleEngineState& e);
void decomposeHandVariantB(RuleEngineState& e);
void decomposeHandVariantC(RuleEngineState& e);

// Plays a record needs: straights, lines and triples, plus the loose singles
// and pairs that the triples cannot carry. Bombs and the rocket are free.
uint8_t countHandsOfRecord(const HandRecord& record);
// The same rule where a lone big joker among too many loose cards is free.
uint8_t countHandsForDecomposition(const HandRecord& record);

}  // namespace gameai
