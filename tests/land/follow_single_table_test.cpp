// Follows of a single, rule by rule, on positions written into the work area.
#include "FollowRoutines.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gameai;
using enginetest::RolePosition;

namespace {

using Keys = std::vector<uint8_t>;
using FollowSingleTable = RolePosition;

struct Row {
    const char* rule;
    void (*setup)(RolePosition&);
    Keys keys;  // empty: a pass
};

// The landlord at its last play, the single Q, which no farmer tops, beside
// the bomb 10 that no farmer tops either; the after-farmer's single 5 is on
// the table.
void landlordLastPlay(RolePosition& p) {
    p.hand(kLandlord, 0, {10});
    p.plan(kLandlord).append(hr::kSingles, 12);
    uint8_t* safe = p.e.ai().landlordSafeSingles;
    safe[0] = 1, safe[2] = 12;
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 3);
    p.e.ai().lastMoverSeat = 1;
    p.e.ai().lastPlayKey = 5;
}

TEST_F(FollowSingleTable, LandlordInControlAtItsLastPlay) {
    const Row rows[] = {
        {"both farmers still playing: its safe single", [](RolePosition&) {}, {12}},
        {"the after-farmer without plays: the bomb first", [](RolePosition& p) { p.hand(kAfterFarmer, 0, {9}); },
         {10, 10, 10, 10}},
        {"the before-farmer without plays: the bomb first", [](RolePosition& p) { p.hand(kBeforeFarmer, 0, {9}); },
         {10, 10, 10, 10}},
    };
    for (const Row& row : rows) {
        reset();
        landlordLastPlay(*this);
        row.setup(*this);
        landlordFollowSingleInControl(e);
        EXPECT_EQ(written(), row.keys) << row.rule;
    }
}

// The landlord's single 9; the after-farmer holds the single 3 and a pair of
// 2s; the before-farmer three singles up to the K, its card list three cards.
void afterFarmerAgainstNine(RolePosition& p) {
    p.hand(kLandlord, 3);
    p.hand(kAfterFarmer, 1);
    p.plan(kAfterFarmer).append(hr::kPairs, 15);
    p.hand(kBeforeFarmer, 0);
    for (uint8_t s : {3, 4, 13}) p.plan(kBeforeFarmer).append(hr::kSingles, s);
    AIObject& ai = p.e.ai();
    ai.beforeLandlordCardCount = 3;
    p.e.beforeLandlordCards[0] = 0x03;
    p.e.beforeLandlordCards[2] = 0x0D;
    ai.lastMoverSeat = 2;
    ai.lastPlayKey = 9;
}

TEST_F(FollowSingleTable, AfterFarmerBreaksHighOnThePartnersCardByte) {
    const Row rows[] = {
        // The byte 0x14 is above the key 9 though its rank is not: no early
        // break, and the partner's K takes the lead.
        {"a low card of the second suit", [](RolePosition& p) { p.e.beforeLandlordCards[1] = 0x14; }, {}},
        {"a low card of the first suit", [](RolePosition& p) { p.e.beforeLandlordCards[1] = 0x04; }, {15}},
    };
    for (const Row& row : rows) {
        reset();
        afterFarmerAgainstNine(*this);
        row.setup(*this);
        afterFarmerFollowSingle(e);
        EXPECT_EQ(written(), row.keys) << row.rule;
    }
}

}  // namespace
