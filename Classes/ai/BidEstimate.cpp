// Bid win-rate estimates and the bid deciders built on them.
//
// A state whose bidding cannot take a bid of 3 (already at 3, or not bidding
// at all) never reaches a game that can finish; instead of playing simCount
// games that each stall, the estimate says so once and answers 0.
#include "BidEstimate.h"

#include <cstdio>

#include "AIStopFlag.h"
#include "EngineBridge.h"
#include "RandomPolicy.h"

namespace {

// Whether every game of the estimate can start: a bidding status and a bid of
// 3 still open. Logs the refusal once per estimate.
bool canTakeTopBid(const AIGameState& state) {
    if (!isCallingStatus(state.status)) {
        std::printf("[ERROR] bid estimate asked outside the bidding: status = %d!\n", state.status);
        return false;
    }
    if (state.curScore >= 3) {
        std::printf("[ERROR] call score = %d, curScore = %d!\n", 3, state.curScore);
        return false;
    }
    return true;
}

// The current bidder bids 3: the seat after the bids made so far becomes
// landlord with the bottom cards and leads.
void bidThree(AIGameState& game, int seat) {
    game.curScore = 3;
    game.landlord = seatMod(game.firstCaller + game.bidCount);
    game.hands[game.landlord] |= game.bottom;
    game.prevStatus = callingStatus(seatMod(seat + 1));
    game.status = outingStatus(game.landlord);
}

template <typename PlayGame>
float estimate(const AIGameState& state, int32_t simCount, bool known, PlayGame playGame) {
    // No game played: the rate is 0 / simCount as it stands, not a number
    // for 0 and a negative zero for a negative count.
    if (simCount < 1) return static_cast<float>(0.0 / simCount);
    if (!canTakeTopBid(state)) return 0.0f;
    const int seat = state.currentSeat();
    int wins = 0;
    for (int32_t i = 0; i < simCount && !aiSearchStopped(); ++i) {
        AIGameState game = state;
        if (!known) redistributeHiddenCards(game, seat, true);
        bidThree(game, seat);
        if (playGame(game, seat)) ++wins;
    }
    return static_cast<float>(static_cast<double>(wins) / simCount);
}

constexpr int32_t kDeciderGames = 1000;

}  // namespace

float estimateCallWinRate(AIGameState state, int32_t simCount, bool known) {
    return estimate(state, simCount, known, [](AIGameState& game, int seat) {
        return playOutRandom(game, nullptr, seat, nullptr) == seat;
    });
}

float estimateCallWinRateWithEngine(AIGameState state, int32_t simCount, bool known) {
    return estimate(state, simCount, known, [](AIGameState& game, int seat) {
        bool sideWon = false;
        playOutWithEngine(game, seat, &sideWon);
        return sideWon;
    });
}

int32_t bidForWinRate(float rate, int32_t curScore) {
    if (rate > 0.7f && curScore < 3) return 3;
    if (rate > 0.6f && curScore < 2) return 2;
    if (rate > 0.5f && curScore < 1) return 1;
    return 0;
}

int32_t chooseCallScore(const AIGameState& state) {
    return bidForWinRate(estimateCallWinRate(state, kDeciderGames, false), state.curScore);
}

int32_t chooseCallScoreWithEngine(const AIGameState& state) {
    return bidForWinRate(estimateCallWinRateWithEngine(state, kDeciderGames, false), state.curScore);
}
