// Bookkeeping of one bidding pass over the three seats.
//
// The counter of bids shares the topBidRule byte of the work area, and
// landlordSeat names the seat to bid next until the auction ends; then it
// names the landlord, whose list receives the three bottom cards. This seat
// and the previous seat must outbid the highest bid (anything else counts as
// a pass); the next seat's bids are taken as they come.
#pragma once

#include "RuleEngineState.h"

#include <cstdint>

namespace gameai {

constexpr uint8_t kAuctionPassed = 5;

// Records a seat's bid (0 pass, 1..3) and answers true once the auction has
// ended: at a bid of 3, or after three bids (the highest bidder wins; when
// every seat passed, the seat after the third bidder becomes the landlord with bid 1).
bool recordAuctionBid(RuleEngineState& e, uint8_t seat, uint8_t bid);

}  // namespace gameai
