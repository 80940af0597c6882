// A Monte-Carlo tree search over the plays of all three seats.
//
// Random playouts are its simulation step; a node's selection score shifts
// from exploration to its observed win rate as it collects visits, on a scale
// set by the budget. It answers in the same move outputs as the other move
// choosers, but no request level selects it: it is offered to native callers
// only. It plays on the hands as given (the known flag is not read) and draws
// only from aiRandom, so with the same seed it repeats exactly.
#pragma once

#include "AIGameState.h"
#include "MoveRecord.h"

struct TreeSearchStats {
    int simulations = 0;  // simulations run by the search itself (199 x budget)
    int nodes = 0;        // nodes built below the root
};

// A budget below 1 runs nothing; like a seat with no play, it answers the
// empty play (CT_ERROR, no pairs).
void chooseMoveByTreeSearch(AIGameState state, MoveOutputs& out, int32_t budget, bool known);
TreeSearchStats mctsChooseMove(const AIGameState& state, MoveOutputs& out, int32_t budget);
