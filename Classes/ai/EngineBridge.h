// Bridge from the search AI's card sets to the rule engine's second revision.
//
// The rule engine works on EngineCard bytes and on seats counted from the seat
// to move; this bridge converts a state into its fourteen arguments, turns the
// answer back into move outputs and checks it on a copy of the state before
// anything plays it. The engine is reached through a small table of function
// pointers (LegacyRuleEngine) so the bridge can be built, tested with a
// scripted engine and run before the engine itself is linked in: with no
// engine installed, or with an answer that fails the checks, the seat passes
// when following and plays the random policy's move when leading.
//
// Only the AI worker thread calls into the engine: it keeps its state in
// globals and is not reentrant.
#pragma once

#include <cstdint>

#include "AIGameState.h"
#include "MoveRecord.h"

// The rule engine's second revision, as the bridge calls it.
struct LegacyRuleEngine {
    // Seeds the thread's runtime generator, clears the engine's globals and
    // allocates its work area; 1 on success.
    int (*createAIObject)();
    // The play of the seat to move: the hands of the seat, the previous seat
    // and the next seat, the last play in play order (0 cards when leading),
    // the last mover and the landlord relative to the seat (1 next, 2 previous),
    // a control byte, the landlord-single mark, then the 20-byte answer buffer
    // and the answer count (0 = pass).
    void (*chooseOutCards)(const EngineCard* myCards, uint8_t myCount, const EngineCard* prevCards,
                           uint8_t prevCount, const EngineCard* nextCards, uint8_t nextCount,
                           const EngineCard* lastCards, uint8_t lastCount, uint8_t lastMoverSeat,
                           uint8_t landlordSeat, uint8_t control, EngineCard landlordSingleCard,
                           EngineCard* answer, uint8_t* answerCount);
};

// Installs the engine the bridge calls (null: none), before the AI worker
// starts: the worker reads it without a lock. The engine is created lazily on
// the first decision after it is installed, once.
void installLegacyRuleEngine(const LegacyRuleEngine* engine);
const LegacyRuleEngine* installedLegacyRuleEngine();

constexpr int kEngineAnswerSize = 20;

// A card bit as an EngineCard, and back (0xFF / -1 for what names no card).
EngineCard cardBitToEngineCard(int bit);
int engineCardToBit(EngineCard card);

// The mask's cards, rank 15 down to 0, within a rank suit 3 down to 0; at most
// `capacity` cards are written, and the count says how many the mask holds.
void maskToLegacyCards(CardMask mask, EngineCard* out, uint8_t& count, int capacity = kEngineAnswerSize);
// The play's cards with the main group before its kickers: for the kicker
// types, ranks held four, three, two, then one time; otherwise as above.
void maskToLegacyPlayOrder(CardMask play, EngineCard* out, uint8_t& count, int capacity = kEngineAnswerSize);
// EngineCards to a mask; false when a byte names no card (mask left partial).
bool legacyCardsToMask(const EngineCard* cards, uint8_t count, CardMask& mask);
inline CardMask legacyCardsToMask(const EngineCard* cards, uint8_t count) {
    CardMask mask = 0;
    legacyCardsToMask(cards, count, mask);
    return mask;
}

// The rule engine's play for the seat to move, as move outputs. An answer that
// names no card, holds cards the seat does not have, or fails the validated
// play on a copy of the state is replaced by the fallback described above.
void chooseMoveWithEngine(AIGameState state, MoveOutputs& out);

// Plays the deal to its end with the engine (or its fallback) for every seat;
// returns the winner, -1 when the state is not being played or the step cap
// ran out. sideWon (may be null) as for playOutRandom.
int playOutWithEngine(AIGameState& state, int seat, bool* sideWon);
