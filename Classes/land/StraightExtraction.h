// Straight extraction of the hand decomposition.
//
// Straights are taken first from the hand's candidate runs (ranks 3..A holding
// 1 to 3 cards). A straight starts at a single card (or at a pair that opens a
// pair line of 5 or more followed by a single), grows upward, and is accepted
// only when most of its ranks are single cards, so that breaking pairs and
// triples into a straight never costs more plays than it saves.
#pragma once

#include "RuleEngineState.h"

namespace gameai {

// Takes straights out of the rank counts into workHandRecord until no
// candidate run yields one; needs the pair and triple start marks in place.
void extractStraights(RuleEngineState& e);

}  // namespace gameai
