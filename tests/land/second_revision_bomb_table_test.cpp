// The bomb decisions where the search AI's instance decides differently: each
// row gives the position and whether each instance bombs.
#include "BombDecisions.h"
#include "FollowBombDecisions.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

using namespace gameai;
using enginetest::RolePosition;

namespace {

using SecondRevisionBombs = RolePosition;

struct RevRow {
    const char* rule;
    enginetest::Setup setup;
    bool first;   // the script functions' instance bombs
    bool second;  // the search AI's instance bombs
};

template <typename Decide, size_t N>
void runRevRows(RolePosition& p, enginetest::Setup base, const RevRow (&rows)[N], Decide decide) {
    for (const RevRow& row : rows) {
        for (Revision rev : {Revision::First, Revision::Second}) {
            p.reset();
            p.e.revision = rev;
            base(p);
            row.setup(p);
            const bool want = rev == Revision::First ? row.first : row.second;
            EXPECT_EQ(decide(p.e), want) << row.rule << " (revision " << int(rev) << ")";
        }
        p.e.revision = Revision::First;
    }
}

// The before-farmer one play from going out with the bomb 9, the landlord
// one play with the bomb 10 (also in its inventory), the landlord's play to
// beat, its outlook open.
void beforeOnePlayUnderTheLandlordsBomb(RolePosition& p) {
    p.hand(kBeforeFarmer, 1, {9});
    p.hand(kLandlord, 1, {10});
    p.hand(kAfterFarmer, 3);
    p.e.ai().lastMoverSeat = 1;
}

TEST_F(SecondRevisionBombs, BeforeFarmerKeepsToppedBombs) {
    const RevRow rows[] = {
        {"its bomb below the landlord's, the landlord one play", enginetest::noChange, true, false},
        {"... the landlord no play left", [](RolePosition& p) { p.hand(kLandlord, 0, {10}); }, true, false},
        {"... the landlord two plays", [](RolePosition& p) { p.hand(kLandlord, 2, {10}); }, true, true},
        {"its bomb above the landlord's", [](RolePosition& p) { p.hand(kBeforeFarmer, 1, {11}); }, true, true},
        {"the landlord holds the rocket", [](RolePosition& p) { p.hand(kLandlord, 1, {}, true); }, true, false},
        {"it holds the rocket", [](RolePosition& p) { p.hand(kBeforeFarmer, 1, {9}, true); }, true, true},
    };
    runRevRows(*this, beforeOnePlayUnderTheLandlordsBomb, rows, beforeFarmerBombDecision);
}

// Two plays and the bombs 9 and J, the partner's play to beat; the landlord
// three plays.
void beforeTwoPlaysOnThePartner(RolePosition& p) {
    p.hand(kBeforeFarmer, 2, {9, 11});
    p.hand(kLandlord, 3);
    p.hand(kAfterFarmer, 3);
    p.e.ai().lastMoverSeat = 2;
}

TEST_F(SecondRevisionBombs, BeforeFarmerOnThePartnersPlay) {
    const RevRow rows[] = {
        {"in control, the landlord without bombs", [](RolePosition& p) { p.e.ai().beforeFarmerOutlook[1] = 0x80; },
         false, true},
        {"near control", [](RolePosition& p) { p.e.ai().beforeFarmerOutlook[1] = 0x40; }, false, false},
        {"in control, the landlord with a bomb",
         [](RolePosition& p) {
             p.e.ai().beforeFarmerOutlook[1] = 0x80;
             p.hand(kLandlord, 3, {10});
         },
         false, false},
    };
    runRevRows(*this, beforeTwoPlaysOnThePartner, rows, beforeFarmerBombDecision);
}

// The after-farmer two plays and the bomb 9; the landlord, three plays, the
// bomb 10; the before-farmer three plays.
void afterTwoPlays(RolePosition& p) {
    p.hand(kAfterFarmer, 2, {9});
    p.hand(kLandlord, 3, {10});
    p.hand(kBeforeFarmer, 3);
}

TEST_F(SecondRevisionBombs, AfterFarmerOnTheLandlordsLastCards) {
    // Its own byte 2 set and the landlord down to one card; the partner's play
    // to beat, so no later rule bombs.
    const RevRow rows[] = {
        {"the landlord with a bomb",
         [](RolePosition& p) {
             p.e.ai().afterFarmerOutlook[2] = 0x40;
             p.e.ai().landlordTopSingle = 7;
             p.e.ai().lastMoverSeat = 1;
         },
         true, false},
        {"the landlord's last pair, with a bomb",
         [](RolePosition& p) {
             p.e.ai().afterFarmerOutlook[2] = 0x40;
             p.e.ai().landlordLastPair = 7;
             p.e.ai().lastMoverSeat = 1;
         },
         true, false},
        {"the landlord without bombs",
         [](RolePosition& p) {
             p.hand(kLandlord, 3);
             p.e.ai().afterFarmerOutlook[2] = 0x40;
             p.e.ai().landlordTopSingle = 7;
             p.e.ai().lastMoverSeat = 1;
         },
         true, true},
    };
    runRevRows(*this, afterTwoPlays, rows, afterFarmerBombNow);
}

TEST_F(SecondRevisionBombs, AfterFarmerTwoFarmerBombsAgainstTheLandlords) {
    // Three plays and the bomb 9; the landlord's play to beat.
    const RevRow rows[] = {
        {"the partner's bomb not below its own",
         [](RolePosition& p) {
             p.hand(kAfterFarmer, 3, {9});
             p.hand(kBeforeFarmer, 3, {11});
             p.e.ai().lastMoverSeat = 2;
         },
         true, false},
        {"the partner's bomb below its own",
         [](RolePosition& p) {
             p.hand(kAfterFarmer, 3, {9});
             p.hand(kBeforeFarmer, 3, {8});
             p.e.ai().lastMoverSeat = 2;
         },
         false, false},
    };
    runRevRows(*this, afterTwoPlays, rows, afterFarmerBombNow);
}

}  // namespace
