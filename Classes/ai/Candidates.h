// The plays a seat can make, listed in a fixed order, and the flat
// Monte-Carlo choice among them.
//
// Candidates are built once per request into a growable list of MoveRecords;
// the games that score them copy the flat state and allocate nothing. The
// Monte-Carlo choice finishes its games with the rule engine (through the
// bridge, so with its fallback while no engine is installed).
#pragma once

#include <vector>

#include "AIGameState.h"
#include "MoveRecord.h"

using CandidateList = std::vector<MoveRecord>;

// Appends every lead of one category (a CardType) from the hand, in the order
// the lead lists use within that category.
void appendLeadCategory(CardMask hand, CardType category, CandidateList& list);

// Every lead of the seat to move: rocket, bombs, singles, pairs, pair lines,
// threes, three with one, three with a pair, three lines, three lines with
// singles, with pairs, four with two singles, with two pairs, single lines.
void generateLeadCandidates(const AIGameState& state, CandidateList& list);
// Every play of the seat to move that beats the last play, then every bomb
// (unless the last play is a bomb or the rocket), the rocket (unless the last
// play is the rocket), and the pass, always last.
void generateFollowCandidates(const AIGameState& state, CandidateList& list);
void generateCandidates(const AIGameState& state, CandidateList& list);

// Scores every candidate by budget / n games (at least 3) finished by the
// rule engine and answers the one with the most wins for the seat's side; a
// tie at the top is decided by the rule engine on the state as given. A seat
// with nothing to play (an empty hand, or no turn) answers the empty play
// (CT_ERROR, no pairs); a negative budget counts as 0.
void chooseMoveMonteCarlo(AIGameState state, MoveOutputs& out, int32_t budget, bool known);

// Applies a candidate to a state the validated way (a pass as a pass); false
// when the state refuses it.
bool playCandidate(AIGameState& state, int seat, const MoveRecord& candidate);
