// Which algorithm answers a question at which level, and the cards a chosen
// play stands for.
//
// Bid win rate and deal generation: level 0 plays their games with the rule
// engine, every other level with the random policy. Lead and follow: level 0 is the flat
// Monte-Carlo choice over rule-engine games, level 1 the rule engine alone,
// every other level (negative ones included) the category search.
#pragma once

#include "AIGameState.h"
#include "MoveRecord.h"

float estimateWinRateAtLevel(const AIGameState& state, int32_t level, int32_t simCount, bool known);
void chooseMoveAtLevel(const AIGameState& state, int32_t level, int32_t budget, bool known, MoveOutputs& out);

// The cards of a chosen play, suits taken in order 0..3 from the hand of the
// seat to move; 0 for a pass or the empty play, and 0 for a play the hand
// cannot supply, so a delivered play is always made of the seat's own cards.
CardMask chosenCards(const AIGameState& state, const MoveOutputs& move);
