// The category search over leads and follows.
//
// Each candidate is played once on a copy of the state; the budget's games
// then start from copies of that position, so a request allocates only its
// candidate lists and never anything per game.
#include "CategorySearch.h"

#include <cstdio>

#include "AIStopFlag.h"
#include "Candidates.h"
#include "RandomPolicy.h"

namespace {

// Starting at -1 lets the first candidate win even with 0 wins, and marks that none has been
// considered yet.
struct BestPlay {
    MoveRecord record;
    int wins = -1;
};

// Every candidate gets the full budget of games. A budget of 0 or less plays none and scores 0.
int scoreCandidate(const AIGameState& state, int seat, const MoveRecord& candidate, int32_t budget, bool known) {
    AIGameState played = state;
    if (!playCandidate(played, seat, candidate)) {
        for (int i = 0; i < candidate.pairCount; ++i) {
            std::printf("%ix%i, \n", candidate.pairs[i][0], candidate.pairs[i][1]);
        }
    }
    int wins = 0;
    // The stop flag is read before each game, so a stopped search returns the wins so far and
    // later candidates score 0.
    for (int32_t g = 0; g < budget && !aiSearchStopped(); ++g) {
        AIGameState game = played;
        // Works on this game's copy, so played stays as it was for the next game.
        if (!known) redistributeHiddenCards(game, seat, false);
        bool sideWon = false;
        playOutRandom(game, nullptr, seat, &sideWon);
        if (sideWon) ++wins;
    }
    return wins;
}

// Equal wins go to the play with more cards; if those are equal too, the earlier candidate stays.
void consider(BestPlay& best, const MoveRecord& candidate, int wins) {
    if (wins > best.wins ||
        (wins == best.wins && cardCountOfPlay(candidate.type, candidate.pairCount) >
                                  cardCountOfPlay(best.record.type, best.record.pairCount))) {
        best.record = candidate;
        best.wins = wins;
    }
}

// The type is written after setPass so that CT_ERROR is what remains.
void writeEmptyPlay(MoveOutputs& out) {
    out.setPass();
    out.type = CT_ERROR;
}

}  // namespace

void chooseLeadBySearch(AIGameState state, MoveOutputs& out, int32_t budget, bool known) {
    if (isFollowingStatus(state.status)) {
        chooseFollowBySearch(state, out, budget, known);
        return;
    }
    // Written first so that the early return and a hand without candidates both leave a complete
    // answer.
    writeEmptyPlay(out);
    if (!isOutingStatus(state.status)) return;
    // The order decides full ties: a bomb and a three with one both use 4 cards, so with equal
    // wins the earlier three with one is kept.
    static const CardType kCategoryOrder[] = {
        CT_SINGLE,          CT_SINGLE_LINE,         CT_DOUBLE,              CT_DOUBLE_LINE,
        CT_THREE_SAME,      CT_THREE_SAME_ONE,      CT_THREE_SAME_TWO,      CT_THREE_SAME_LINE,
        CT_THREE_SAME_LINE_ONE, CT_THREE_SAME_LINE_TWO, CT_FOUR_SAME_ONE,   CT_FOUR_SAME_TWO,
        CT_BOMB,            CT_ROCKET};
    const int seat = state.currentSeat();
    BestPlay best;
    best.record.type = CT_ERROR;
    CandidateList candidates;
    for (CardType category : kCategoryOrder) {
        // appendLeadCategory only appends; without the clear, earlier categories would be scored
        // again.
        candidates.clear();
        appendLeadCategory(state.hands[seat], category, candidates);
        for (const MoveRecord& candidate : candidates) {
            consider(best, candidate, scoreCandidate(state, seat, candidate, budget, known));
        }
    }
    if (best.wins >= 0) out.setRecord(best.record);
}

void chooseFollowBySearch(AIGameState state, MoveOutputs& out, int32_t budget, bool known) {
    out.setPass();
    if (!isFollowingStatus(state.status)) return;
    const int seat = state.currentSeat();
    BestPlay best;
    CandidateList candidates;
    // The pass is last in this list, so it must win more games than the best play, not just as
    // many. It also means the list is not empty, so the record is set below without a check.
    generateFollowCandidates(state, candidates);
    for (const MoveRecord& candidate : candidates) {
        consider(best, candidate, scoreCandidate(state, seat, candidate, budget, known));
    }
    out.setRecord(best.record);
}
