// Deal generation by rate: draw, rate, keep the first fit or the nearest.
#include "DealGeneration.h"

#include <cmath>

#include "AIStopFlag.h"
#include "EngineBridge.h"
#include "RandomPolicy.h"

namespace {

// Seat 0 opens the bidding with 3: it takes the bottom and leads.
void seatZeroBidsThree(AIGameState& game) {
    game.curScore = 3;
    game.landlord = seatMod(game.bidCount);
    game.hands[0] |= game.bottom;
    game.prevStatus = StatusCallingRight;
    game.status = StatusOutingLocal;
}

// Each game starts from a fresh copy of the deal, so neither the cards played nor the reshuffled
// hands carry over into the next one.
float rateDeal(const AIGameState& deal, int32_t level, bool known) {
    const int games = level != 0 ? 1000 : 24;
    int wins = 0;
    for (int i = 0; i < games && !aiSearchStopped(); ++i) {
        AIGameState game = deal;
        // With known false, each game gets new hidden hands as seen from seat 0. This precedes the
        // bid, while the bottom is still apart from hand 0.
        if (!known) redistributeHiddenCards(game, 0, false);
        seatZeroBidsThree(game);
        bool won = false;
        if (level != 0) {
            playOutRandom(game, nullptr, 0, &won);
        } else {
            playOutWithEngine(game, 0, &won);
        }
        if (won) ++wins;
    }
    return static_cast<float>(static_cast<double>(wins) / games);
}

}  // namespace

DealMasks generateDealInRange(int32_t level, int32_t tries, bool known, float minRate, float maxRate) {
    DealMasks result = {0, 0, 0, 0};
    // Rates lie between 0 and 1, so for bounds in that span the first miss is nearer than this and
    // is kept.
    float best = 100.0f;
    AIGameState deal;
    for (int32_t attempt = 0; attempt < tries && !aiSearchStopped(); ++attempt) {
        dealRandomGame(deal);
        const float rate = rateDeal(deal, level, known);
        const DealMasks dealt = {deal.hands[0], deal.hands[1], deal.hands[2], deal.bottom};
        if (minRate <= rate && rate <= maxRate) return dealt;
        // For a range of 0.4 to 0.6, a rate of 0.3 is 0.2 off and a later 0.65 is 0.15 off, so the
        // later deal replaces it.
        const float distance = std::fabs(rate - (maxRate + minRate) * 0.5f);
        if (distance < best) {
            best = distance;
            result = dealt;
        }
    }
    return result;
}
