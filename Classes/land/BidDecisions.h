// Bidding and doubling decisions of a computer seat.
//
// Each decision compares strength scores (and the plays and bombs of the
// hands' plans) against fixed thresholds: a bid from the own strength with
// and without the bottom cards, the landlord's counter-double, and the two
// farmers' doubles, the second of which may fall back on the random register.
#pragma once

#include "RuleEngineState.h"

#include <cstdint>

namespace gameai {

// Strength, plays and bombs of one hand.
struct HandRating {
    uint8_t strength;
    uint8_t plays;
    uint8_t bombs;
};
// 20 cards: decomposed as the landlord's, scored without a bid level.
HandRating rateHandOf20(RuleEngineState& e, const uint8_t* cards);
// 17 cards: evaluateHandStrength.
HandRating rateHandOf17(RuleEngineState& e, const uint8_t* cards);

// Bid 0..3 for own 17 cards, the 3 bottom cards and the two other 17-card hands.
uint8_t decideJiaoPai(RuleEngineState& e, const uint8_t* own17, const uint8_t* bottom3,
                      const uint8_t* firstOther17, const uint8_t* secondOther17, uint8_t topBidRule);
// The landlord counter-doubles.
bool decideFan(RuleEngineState& e, const uint8_t* landlord20, const uint8_t* firstFarmer17,
               const uint8_t* secondFarmer17);
// A farmer doubles (the other farmer's hand is not looked at).
bool decideJiaBang(RuleEngineState& e, const uint8_t* own17, const uint8_t* landlord20,
                   const uint8_t* otherFarmer17);
// The second farmer follows a double.
bool decideGengBang(RuleEngineState& e, const uint8_t* own17, const uint8_t* landlord20,
                    const uint8_t* otherFarmer17);

}  // namespace gameai
