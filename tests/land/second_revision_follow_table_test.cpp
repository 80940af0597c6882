// The after-farmer's follow steps where the search AI's instance decides
// differently: each row gives the position and the play of each instance.
#include "EnginePlayClassifier.h"
#include "FollowRoutines.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gameai;
using enginetest::RolePosition;

namespace {

using SecondRevisionFollows = RolePosition;
using Keys = std::vector<uint8_t>;

struct RevRow {
    const char* rule;
    enginetest::Setup setup;
    Keys first;   // the script functions' instance writes
    Keys second;  // the search AI's instance writes
};

template <typename Decide, size_t N>
void runRevRows(RolePosition& p, enginetest::Setup base, const RevRow (&rows)[N], Decide decide) {
    for (const RevRow& row : rows) {
        for (Revision rev : {Revision::First, Revision::Second}) {
            p.reset();
            p.e.revision = rev;
            base(p);
            row.setup(p);
            appendKeys(p.e, 9, 2);  // keys an earlier step left behind
            decide(p.e);
            EXPECT_EQ(p.written(), rev == Revision::First ? row.first : row.second)
                << row.rule << " (revision " << int(rev) << ")";
        }
        p.e.revision = Revision::First;
    }
}

const Keys kPass{};
const Keys kBombOf9{9, 9, 9, 9};
const Keys kBombOf8{8, 8, 8, 8};
const Keys kRocket{kEngineSmallJoker, kEngineBigJoker};

// The partner at its last play, a pair of 9s, which the after-farmer's pair
// of 6s feeds; the after-farmer two plays besides and the bomb 9; the landlord
// three plays and the bomb 10, which tops the after-farmer's; the landlord
// bombed 5s.
void partnerAtItsLastPlayUnderABomb(RolePosition& p) {
    AIObject& ai = p.e.ai();
    ai.lastPlayType = EPT_BOMB;
    ai.lastPlayKey = 5;
    ai.lastPlayInfo[0] = 4;
    ai.lastMoverSeat = 2;
    p.hand(kAfterFarmer, 2, {9});
    p.plan(kAfterFarmer).append(hr::kPairs, 6);
    p.hand(kBeforeFarmer, 0);
    p.plan(kBeforeFarmer).append(hr::kPairs, 9);
    p.hand(kLandlord, 3, {10});
    ai.landlordOutlook[1] = 0x40;
}

TEST_F(SecondRevisionFollows, AfterFarmerOnABombFeedsThePartner) {
    const RevRow rows[] = {
        {"the landlord's byte 1 at 0: the working inventory's bomb",
         [](RolePosition& p) { p.e.ai().landlordOutlook[1] = 0; }, kBombOf9, kBombOf9},
        {"its bomb above the landlord's: the working inventory's bomb",
         [](RolePosition& p) { p.hand(kLandlord, 3, {8}); }, kBombOf9, kBombOf9},
        {"toppable, as many bombs as the landlord: the landlord armed, pass", enginetest::noChange, kPass, kPass},
        {"toppable, more bombs than the landlord, the landlord more plays than bombs",
         [](RolePosition& p) {
             p.hand(kAfterFarmer, 2, {8, 9});
             p.plan(kAfterFarmer).append(hr::kPairs, 6);
         },
         kPass, kBombOf8},
        {"toppable, more bombs than the landlord, the landlord as many plays as bombs",
         [](RolePosition& p) {
             p.hand(kAfterFarmer, 2, {8, 9});
             p.plan(kAfterFarmer).append(hr::kPairs, 6);
             p.hand(kLandlord, 1, {10});
         },
         kPass, kPass},
        {"nothing feeds the partner: the landlord armed, pass",
         [](RolePosition& p) {
             p.e.ai().landlordOutlook[1] = 0;
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kPairs, 5);
         },
         kPass, kPass},
        {"the working inventory's rocket before its bomb",
         [](RolePosition& p) {
             p.e.ai().landlordOutlook[1] = 0;
             p.e.afterLandlordRec[3]->append(hr::kRocket, kEngineSmallJoker);
         },
         kRocket, kRocket},
    };
    runRevRows(*this, partnerAtItsLastPlayUnderABomb, rows, afterFarmerFollowBomb);
}

}  // namespace
