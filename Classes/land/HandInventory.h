// What a hand can offer without splitting it: the top inventory (the highest
// straight, bombs, lines, triples, pairs and single cards) and the
// multiplicity record (ranks listed by how many cards the hand holds of them).
//
// Both fill workHandRecord from the analysis buffer and leave the rank counts
// as dealt; the play routines compare these against other seats' plans.
#pragma once

#include "RuleEngineState.h"

namespace gameai {

void buildTopInventory(RuleEngineState& e);
void buildMultiplicityRecord(RuleEngineState& e);

}  // namespace gameai
