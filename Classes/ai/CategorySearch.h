// Category search: every play of the seat to move, scored by the whole budget
// of random playouts each.
//
// Leads are tried category by category (singles first, the rocket last),
// follows in the order of the follow candidates with the pass last. The most
// wins for the seat's side decide; equal wins go to the play with more cards,
// then to the one tried first. All levels other than 0 and 1 use this search.
#pragma once

#include "AIGameState.h"
#include "MoveRecord.h"

// Following states are handed to chooseFollowBySearch. A lead from an empty
// hand (or a state that is not being played) answers the empty play
// (CT_ERROR, no pairs). A budget of 0 or less plays no games.
void chooseLeadBySearch(AIGameState state, MoveOutputs& out, int32_t budget, bool known);
void chooseFollowBySearch(AIGameState state, MoveOutputs& out, int32_t budget, bool known);
