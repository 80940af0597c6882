// The level table of the search AI's questions.
#include "AILevels.h"

#include "BidEstimate.h"
#include "Candidates.h"
#include "CategorySearch.h"
#include "EngineBridge.h"

float estimateWinRateAtLevel(const AIGameState& state, int32_t level, int32_t simCount, bool known) {
    return level == 0 ? estimateCallWinRateWithEngine(state, simCount, known)
                      : estimateCallWinRate(state, simCount, known);
}

// The budget and the known flag have no effect at level 1, because the rule engine is given only
// the state.
void chooseMoveAtLevel(const AIGameState& state, int32_t level, int32_t budget, bool known, MoveOutputs& out) {
    if (level == 0) {
        chooseMoveMonteCarlo(state, out, budget, known);
    } else if (level == 1) {
        chooseMoveWithEngine(state, out);
    } else {
        chooseLeadBySearch(state, out, budget, known);
    }
}

CardMask chosenCards(const AIGameState& state, const MoveOutputs& move) {
    // Outside a playing status currentSeat would still name a seat, so the status is tested before
    // any hand is read.
    if (move.type == CT_NONE || !isPlayingStatus(state.status)) return 0;
    const int seat = state.currentSeat();
    const CardMask cards = state.moveToMask(seat, move.pairs, move.pairCount);
    // A pair the hand cannot supply sets all 64 bits, which always include cards not held.
    return (cards & ~state.hands[seat]) ? 0 : cards;
}
