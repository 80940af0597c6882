// Play choice: the rule engine's decision for one computer seat.
//
// chooseOutCards loads the three hands and the play to beat into the work
// area, analyses all three hands and every role's plan, lets one lead or
// follow routine write the rank keys it wants, checks them, and turns the keys
// into cards of the hand. The final cards are checked once more by the card
// rules' own comparison, so the engine never answers an illegal play: a lead
// that fails plays the hand's first card, a follow that fails passes.
#pragma once

#include "RuleEngineState.h"

#include <cstdint>

namespace gameai {

struct OutCardsRequest {
    const uint8_t* myCards;
    uint8_t myCount;
    const uint8_t* prevSeatCards;
    uint8_t prevSeatCount;
    const uint8_t* nextSeatCards;
    uint8_t nextSeatCount;
    const uint8_t* lastPlayCards;
    uint8_t lastPlayCount;
    uint8_t lastMoverSeat;   // 0 this seat leads, 1 next seat, 2 previous seat
    uint8_t landlordSeat;    // same numbering
    uint8_t landlordCautionFlag;
    uint8_t landlordPassedSingle;
};

// Writes all 20 bytes of outCards and the count (0 is a pass). Answers false,
// with no cards, when a seat is outside 0..2 (nothing is chosen then); counts
// above 20 are cut to 20. Needs the work area.
bool chooseOutCards(RuleEngineState& e, const OutCardsRequest& request, uint8_t outCards[20], uint8_t* outCount);

// The steps of the choice, for tests.
void updateAfterPlay(RuleEngineState& e);
void choosePlayByRole(RuleEngineState& e);
// Whether a follow of the given type and key answers the play to beat in
// lastPlayType/lastPlayKey (the card counts are not compared).
bool followTypeStands(const AIObject& ai, uint8_t type, uint8_t key);
// True when the chosen keys in outCards do not form a valid play of the hand.
bool pickChosenCards(RuleEngineState& e);

}  // namespace gameai
