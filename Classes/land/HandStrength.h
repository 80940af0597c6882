// Hand strength and hand counting.
//
// The strength score rates the high cards (K, A, 2, jokers) and the low bombs
// of a hand; with a play count it also yields a bid level, rewarding hands
// that need few plays. The play count of a hand is its decomposition's
// countHandsOfRecord. These feed the bidding and doubling decisions and the
// script functions landAIPaiLi and landAIHands.
#pragma once

#include "RuleEngineState.h"

#include <cstdint>

namespace gameai {

// The eight inputs of the strength score.
struct StrengthInput {
    uint8_t kings;
    uint8_t aces;
    uint8_t twos;
    uint8_t smallJoker;    // 6 when both jokers are held
    uint8_t bigJoker;
    uint8_t lowBombs;      // bombs among the ranks 3..Q
    uint8_t handCount;     // 0: compute no bid level
    uint8_t topBidRule;
};

// Writes handStrength and, when the hand count is not 0, bidLevel.
void scoreHandStrength(RuleEngineState& e, const StrengthInput& in);

// Strength of the first `count` cards of the analysis buffer (sorted first);
// the work record is left as it is. strengthOf17 is the 17-card form.
uint8_t strengthOfFirstCards(RuleEngineState& e, int count);
inline uint8_t strengthOf17(RuleEngineState& e) { return strengthOfFirstCards(e, 17); }

// Strength and bid level of the 20 cards of the analysis buffer.
void bidLevelOf20(RuleEngineState& e);

// Decomposes the analysis buffer (leaving the plan in workHandRecord) and
// returns the strength of the hand's own cards: at least 17 positions are
// scored, a shorter hand's unused positions holding the empty marker.
uint8_t evaluateHandStrength(RuleEngineState& e);

// Core of landAIPaiLi: strength of n cards (n at most 20).
uint8_t evaluatePaiLi(RuleEngineState& e, const uint8_t* cards, int n);
// Core of landAIHands: plays the n cards need as the landlord's hand.
uint8_t countHands(RuleEngineState& e, const uint8_t* cards, int n);

// Loads n cards (at most 20) into the analysis buffer.
void loadAnalysisCards(RuleEngineState& e, const uint8_t* cards, int n);

}  // namespace gameai
