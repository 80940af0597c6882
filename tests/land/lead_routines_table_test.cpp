// Lead routines, rule by rule, on positions written into the work area.
#include "LeadRoutines.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace gameai;
using enginetest::RolePosition;

namespace {

using LeadRoutinesTable = RolePosition;

// A farmer holds its last card, the 9; the landlord's two singles lie below it.
TEST_F(LeadRoutinesTable, LandlordOpenSendsTwoLowSinglesWithAFour) {
    hand(kLandlord, 2, {7});  // singles 3 and 4, the four 7s
    hand(kAfterFarmer, 3);
    hand(kBeforeFarmer, 3);
    e.ai().farmerTopSingle = 9;
    landlordLeadOpen(e);
    EXPECT_EQ(written(), (std::vector<uint8_t>{7, 7, 7, 7, 3, 4}));

    // With the rocket alone that rule does not apply (no kickers go with it):
    // the lead pickers find the small cards a play, and the rocket stays.
    reset();
    hand(kLandlord, 2, {}, true);
    plan(kLandlord).append(hr::kPairs, 8);
    hand(kAfterFarmer, 3);
    hand(kBeforeFarmer, 3);
    e.ai().farmerTopSingle = 9;
    landlordLeadOpen(e);
    const std::vector<uint8_t> lead = written();
    EXPECT_FALSE(lead.empty());
    EXPECT_EQ(std::count(lead.begin(), lead.end(), kEngineSmallJoker), 0) << testing::PrintToString(lead);
}

}  // namespace
