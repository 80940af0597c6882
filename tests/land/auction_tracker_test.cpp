// The auction bookkeeping: bids, passes, the landlord and its bottom cards.
#include "AuctionTracker.h"
#include "EngineNotation.h"
#include "RoleViews.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace gameai;
using enginetest::cards;

namespace {
struct Bid {
    uint8_t seat;
    uint8_t bid;
};
}  // namespace

TEST(AuctionTracker, BidsPassesAndTheLandlord) {
    struct Case {
        std::vector<Bid> bids;
        uint8_t landlord;
        uint8_t highest;
    };
    const Case cases[] = {
        {{{0, 1}, {1, 2}, {2, 0}}, 1, 2},
        {{{0, 3}}, 0, 3},                   // a 3 ends at once
        {{{0, 0}, {1, 0}, {2, 0}}, 0, 1},   // all passed: the seat after the third bidder, bid 1
        {{{2, 2}, {0, 2}, {1, 1}}, 1, 1},   // this seat's 2 does not outbid; the next seat's 1 is taken
        {{{1, 2}, {2, 1}, {0, 0}}, 1, 2},   // the previous seat's 1 is a pass
        {{{2, 1}, {1, 0}, {0, 0}}, 2, 1},   // the next seat's pass is a pass, not a bid
    };
    for (const Case& c : cases) {
        RuleEngineState e;
        createAIObject(e);
        const std::vector<uint8_t> bottom = cards("2 sb");
        std::memcpy(e.ai().bottomCards, bottom.data(), 3);
        for (int seat = 0; seat < 3; ++seat) {
            const std::vector<uint8_t> hand = cards("33344455566677788");
            std::memcpy(seatCards(e, seat), hand.data(), 17);
            seatCardCount(e, seat) = 17;
        }
        bool ended = false;
        for (const Bid& b : c.bids) {
            ASSERT_FALSE(ended);
            ended = recordAuctionBid(e, b.seat, b.bid);
        }
        ASSERT_TRUE(ended);
        EXPECT_EQ(e.ai().landlordSeat, c.landlord);
        EXPECT_EQ(e.ai().auctionHighestBid, c.highest);
        EXPECT_EQ(seatCardCount(e, c.landlord), 20);
        const uint8_t* list = seatCards(e, c.landlord);
        EXPECT_EQ(list[17], 0x0F);  // the bottom cards sorted in at the top
        EXPECT_EQ(list[18], 0x5F);
        EXPECT_EQ(list[19], 0x6F);
        EXPECT_EQ(e.landlordCards, list);
    }
}
