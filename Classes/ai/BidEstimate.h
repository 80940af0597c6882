// How often the seat about to bid would win as landlord at the highest bid.
//
// Both estimates play simCount games from private copies of a bidding state
// (re-dealing the hidden hands and the bottom unless the hands are known) and
// count wins: the random estimate counts the seat's own wins over random
// playouts, the engine estimate its side's wins over games the rule engine
// plays. A state that can never reach a finished game answers 0; a count
// below 1 plays no game and answers 0 / simCount (not a number for 0).
#pragma once

#include "AIGameState.h"

float estimateCallWinRate(AIGameState state, int32_t simCount, bool known);
float estimateCallWinRateWithEngine(AIGameState state, int32_t simCount, bool known);

// A bid of 0..3 from the rate over 1000 games with unknown hands: above 0.7
// bids 3, above 0.6 bids 2, above 0.5 bids 1, each only when above curScore.
int32_t chooseCallScore(const AIGameState& state);
int32_t chooseCallScoreWithEngine(const AIGameState& state);

// The bid the deciders make from a win rate: the highest of 3, 2, 1 whose
// threshold (0.7, 0.6, 0.5) the rate is strictly above and that is above
// curScore; 0 when none is.
int32_t bidForWinRate(float rate, int32_t curScore);
