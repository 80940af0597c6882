// Kicker choices: which kind of kicker (single or pair) a triple should carry,
// and which further ranks to take as kickers.
//
// The kind follows two constant threshold rows: the lowest single and the
// lowest pair are each placed on their row, and the one that sits lower is the
// cheaper to give away. A role's duel results can override that when one kind
// of combination is already in control.
#pragma once

#include "RuleEngineState.h"

namespace gameai {

// 1 single, 2 pair.
int chooseKickerKind(const RuleEngineState& e, const HandRecord& r);
// 0 none, 1 single, 2 pair.
int chooseRoleKickerKind(const RuleEngineState& e, const uint8_t* duelTable, const HandRecord& r);
// Writes p, p, q, q into out; false when the record has no two pairs to give.
bool pickTwoKickerPairs(const HandRecord& r, uint8_t out[4]);
// True when rank is one of the record's pairs or triples (below 15), or the
// lower rank of a 2-triple line or the lowest of a 3-triple line.
bool rankInPairsOrTriples(const HandRecord& r, uint8_t rank);

}  // namespace gameai
