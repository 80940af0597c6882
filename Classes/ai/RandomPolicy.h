// The random playout policy and the playout loop built on it.
//
// The policy picks a play with a handful of rank-set operations and table
// lookups rather than enumerating candidates, because the searches run it
// hundreds of thousands of times per request. Its choices are drawn from
// aiRandom only.
#pragma once

#include "AIGameState.h"
#include "MoveRecord.h"

// No real deal takes more turns than this (54 cards, at most two passes per
// card played); a state that does not finish by then is abandoned.
constexpr int kPlayoutStepCap = 400;

// The policy's play for the seat to move (status 4..9). A pass is CT_NONE with
// no pairs; a seat with an empty hand also answers the pass.
void pickRandomMove(const AIGameState& state, MoveOutputs& out);

// Plays the state to its end with the policy for every seat and returns the
// winner; -1 when the state is not being played or the step cap ran out. The
// flags (each may be null) say whether the landlord won and whether the side
// of `seat` won (the seat itself, or both farmers together).
int playOutRandom(AIGameState& state, bool* landlordWon, int seat, bool* sideWon);

// Whether `seat`'s side holds the winner: the seat itself, or the other farmer
// when the seat is a farmer.
inline bool sideOfSeatWon(const AIGameState& state, int winner, int seat) {
    if (winner < 0) return false;
    return winner == seat || (seat != state.landlord && winner != state.landlord);
}
