// Auction bookkeeping (see AuctionTracker.h).
#include "AuctionTracker.h"

#include "EnginePlayClassifier.h"
#include "RoleViews.h"

#include <cstring>

namespace gameai {

namespace {

// Cards dealt before the bottom three; 17 + 3 fills the 20 entries of a seat's list.
constexpr int kHandSize = 17;

uint8_t seatAfter(uint8_t seat) { return static_cast<uint8_t>((seat + 1) % 3); }

// Slots 17 to 19 of the winner's list take the bottom cards before the full list is sorted.
// landlordSeat is set ahead of the role mapping and replaces the next-bidder value it held until
// now.
void endAuction(RuleEngineState& e, uint8_t landlord, uint8_t bid) {
    AIObject& ai = e.ai();
    ai.auctionHighestBid = bid;
    ai.auctionBidder = landlord;
    uint8_t* cards = seatCards(e, landlord);
    std::memcpy(cards + kHandSize, ai.bottomCards, 3);
    seatCardCount(e, landlord) = kSeatListSize;
    sortHandCards(cards, kSeatListSize);
    ai.landlordSeat = landlord;
    mapRecordsToRoles(e);
}

}  // namespace

bool recordAuctionBid(RuleEngineState& e, uint8_t seat, uint8_t bid) {
    AIObject& ai = e.ai();
    // An unknown seat changes nothing and does not count as a bid.
    if (seat > 2) return false;
    // With the highest bid at 2, a 2 from this seat is recorded as a pass, while a 1 from the next
    // seat becomes the new highest bid.
    const bool outbids = seat == kNextSeat || bid > ai.auctionHighestBid;
    const bool accepted = bid >= 1 && bid <= 3 && outbids;
    if (accepted) {
        ai.auctionHighestBid = bid;
        ai.auctionBidder = seat;
        ai.auctionSeatBids[seat] = bid;
    } else {
        ai.auctionSeatBids[seat] = kAuctionPassed;
    }
    // Passes count too. The counter and the highest bid must be 0 before the first bid of an
    // auction.
    ai.topBidRule = static_cast<uint8_t>(ai.topBidRule + 1);
    ai.landlordSeat = seatAfter(seat);
    if (accepted && bid == 3) {
        endAuction(e, seat, 3);
        return true;
    }
    if (ai.topBidRule < 3) return false;
    if (ai.auctionHighestBid > 0) endAuction(e, ai.auctionBidder, ai.auctionHighestBid);
    else endAuction(e, seatAfter(seat), 1);
    return true;
}

}  // namespace gameai
