// Card exchange (see CardExchange.h).
#include "CardExchange.h"

#include "RankTablePasses.h"
#include "SeatAnalysis.h"

#include <cstring>
#include <initializer_list>

namespace gameai {

namespace {

constexpr uint8_t kTwoKey = 15;

int clampCount(int n) { return n < 0 ? 0 : (n > kSeatListSize ? kSeatListSize : n); }

// memcpy of n bytes that tolerates the null pointer of an empty list.
void copyCards(uint8_t* dst, const uint8_t* src, int n) {
    if (n > 0) std::memcpy(dst, src, static_cast<size_t>(n));
}

// Position of the first card of the rank, or -1.
int findRank(const uint8_t* cards, int n, uint8_t rank) {
    for (int i = 0; i < n; ++i) {
        if (rankKeyOf(cards[i]) == rank) return i;
    }
    return -1;
}

int findCard(const uint8_t* cards, int n, uint8_t card) {
    for (int i = 0; i < n; ++i) {
        if (cards[i] == card) return i;
    }
    return -1;
}

struct Take {
    int seat = -1;  // kPrevSeat or kNextSeat
    uint8_t card = 0;
};

// Looks for the rank in the given seats in order; the first card that matches is taken.
bool tryTake(RuleEngineState& e, uint8_t rank, std::initializer_list<int> seats, Take& take) {
    AIObject& ai = e.ai();
    for (int seat : seats) {
        const uint8_t* cards = seat == 2 ? ai.prevSeatCards : ai.nextSeatCards;
        const int n = seat == 2 ? ai.prevSeatCardCount : ai.nextSeatCardCount;
        const int i = findRank(cards, n, rank);
        if (i >= 0) {
            take = {seat, cards[i]};
            return true;
        }
    }
    return false;
}

// The first triple rank from the previous then the next seat; with a second
// triple, its rank from the next then the previous seat (a single triple ends
// the search); then the first and second pair ranks from the next then the
// previous seat.
bool findCardToTake(RuleEngineState& e, const HandRecord& plan, Take& take) {
    constexpr int kPrev = 2;
    constexpr int kNext = 1;
    if (plan.tripleCount() >= 1) {
        if (tryTake(e, plan.at(hr::kTriples, 1), {kPrev, kNext}, take)) return true;
        if (plan.tripleCount() < 2) return false;
        if (tryTake(e, plan.at(hr::kTriples, 2), {kNext, kPrev}, take)) return true;
    }
    if (plan.pairCount() >= 1 && tryTake(e, plan.at(hr::kPairs, 1), {kNext, kPrev}, take)) return true;
    if (plan.pairCount() >= 2 && tryTake(e, plan.at(hr::kPairs, 2), {kNext, kPrev}, take)) return true;
    return false;
}

}  // namespace

void exchangeCards(RuleEngineState& e, uint8_t* myCards, int myCount, uint8_t* prevCards, int prevCount,
                   uint8_t* nextCards, int nextCount) {
    AIObject& ai = e.ai();
    myCount = clampCount(myCount);
    prevCount = clampCount(prevCount);
    nextCount = clampCount(nextCount);
    copyCards(ai.exchangeMyCards, myCards, myCount);
    copyCards(ai.exchangePrevCards, prevCards, prevCount);
    copyCards(ai.exchangeNextCards, nextCards, nextCount);
    ai.myCardCount = static_cast<uint8_t>(myCount);
    ai.prevSeatCardCount = static_cast<uint8_t>(prevCount);
    ai.nextSeatCardCount = static_cast<uint8_t>(nextCount);
    ai.landlordSeat = 0;
    ai.farmerTopSingle = 1;

    copyCards(ai.myCards, ai.exchangeMyCards, myCount);
    copyCards(ai.prevSeatCards, ai.exchangePrevCards, prevCount);
    copyCards(ai.nextSeatCards, ai.exchangeNextCards, nextCount);
    analyseMySeat(e);

    const HandRecord& plan = ai.myRec[1];
    if (plan.singleCount() > 0 && plan.first(hr::kSingles) < kTwoKey) {
        const int give = findRank(ai.exchangeMyCards, myCount, plan.first(hr::kSingles));
        Take take;
        if (give >= 0 && findCardToTake(e, plan, take)) {
            const uint8_t given = ai.exchangeMyCards[give];
            uint8_t* giver = take.seat == 2 ? ai.exchangePrevCards : ai.exchangeNextCards;
            const int giverCount = take.seat == 2 ? prevCount : nextCount;
            const int slot = findCard(giver, giverCount, take.card);
            if (slot >= 0) giver[slot] = given;
            ai.exchangeMyCards[give] = take.card;
        }
    }

    copyCards(myCards, ai.exchangeMyCards, myCount);
    copyCards(prevCards, ai.exchangePrevCards, prevCount);
    copyCards(nextCards, ai.exchangeNextCards, nextCount);
}

}  // namespace gameai
