// The landlord's answer to a farmer's pair, rule by rule, on positions written
// into the work area.
#include "FollowRoutines.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gameai;
using enginetest::RolePosition;

namespace {

using FollowPairTable = RolePosition;

struct Row {
    const char* rule;
    void (*setup)(RolePosition&);
    std::vector<uint8_t> keys;  // empty: a pass
};

// The before-farmer's pair of 6s against a landlord whose plan holds only the
// pair of 4s and no bomb; the before-farmer's outlook byte 1 is set.
void beforeFarmersSixes(RolePosition& p) {
    p.hand(kLandlord, 0);
    p.plan(kLandlord).append(hr::kPairs, 4);
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 3);
    AIObject& ai = p.e.ai();
    ai.beforeFarmerOutlook[1] = 0x40;
    ai.lastMoverSeat = 2;
    ai.lastPlayKey = 6;
}

TEST_F(FollowPairTable, LandlordAgainstTheBeforeFarmer) {
    const Row rows[] = {
        {"nothing in the plan: the plan copy's pair of 2s",
         [](RolePosition& p) { p.recs(kLandlord)[4]->append(hr::kPairs, 15); }, {15, 15}},
        {"the working inventory's pair from the farmers' last pair up",
         [](RolePosition& p) {
             p.e.ai().farmerLastPair = 9;
             p.recs(kLandlord)[3]->append(hr::kPairs, 7);
             p.recs(kLandlord)[3]->append(hr::kPairs, 10);
         },
         {10, 10}},
    };
    for (const Row& row : rows) {
        reset();
        beforeFarmersSixes(*this);
        row.setup(*this);
        landlordFollowPair(e);
        EXPECT_EQ(written(), row.keys) << row.rule;
    }
}

}  // namespace
