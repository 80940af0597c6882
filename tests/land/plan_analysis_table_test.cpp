// The per-role plan analysis, rule by rule: the outlook's correction by the
// opponents' last card, the promotion of a nearly finished plan, and the
// straight extension's choice of straight and pair.
#include "PlanAnalysis.h"
#include "RoleOutlook.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace gameai;
using enginetest::RolePosition;

namespace {

using Outlook = std::vector<uint8_t>;
using PlanAnalysisTable = RolePosition;

Outlook outlookOf(const uint8_t* o) { return Outlook(o, o + 3); }

void singles(HandRecord& r, std::initializer_list<uint8_t> ranks) {
    for (uint8_t s : ranks) r.append(hr::kSingles, s);
}

struct CorrectionRow {
    const char* rule;
    void (*setup)(RolePosition&);
    Outlook landlord;    // the landlord's outlook after its step
    uint8_t beforeByte0; // byte 0 of the before-farmer's outlook after it
};

// Every duel won: the verdict alone is (0x80, 0x80, 0x80).
TEST_F(PlanAnalysisTable, LandlordOutlookCorrection) {
    const CorrectionRow rows[] = {
        {"a farmer's last card above three of its singles", [](RolePosition& p) {
             singles(p.plan(kLandlord), {3, 4, 5});
             p.e.ai().farmerTopSingle = 9;
         }, {0, 0, 0}, 0x40},
        {"two singles below it, no kicker slot", [](RolePosition& p) {
             singles(p.plan(kLandlord), {3, 4});
             p.e.ai().farmerTopSingle = 9;
         }, {0, 0, 0}, 0x40},
        {"one of two singles below it", [](RolePosition& p) {
             singles(p.plan(kLandlord), {3, 12});
             p.e.ai().farmerTopSingle = 9;
         }, {0x80, 0x80, 0x80}, 0x40},
        {"two below it with a triple to carry one", [](RolePosition& p) {
             singles(p.plan(kLandlord), {3, 4, 12});
             p.plan(kLandlord).append(hr::kTriples, 6);
             p.e.ai().farmerTopSingle = 9;
         }, {0x80, 0x80, 0x80}, 0x40},
        {"three below it with a triple", [](RolePosition& p) {
             singles(p.plan(kLandlord), {3, 4, 5, 12});
             p.plan(kLandlord).append(hr::kTriples, 6);
             p.e.ai().farmerTopSingle = 9;
         }, {0, 0, 0}, 0x40},
    };
    for (const CorrectionRow& row : rows) {
        reset();
        e.ai().beforeFarmerOutlook[0] = 0x40;
        row.setup(*this);
        roleOutlookStep(e, roleContext(e, kLandlord));
        EXPECT_EQ(outlookOf(e.ai().landlordOutlook), row.landlord) << row.rule;
        EXPECT_EQ(e.ai().beforeFarmerOutlook[0], row.beforeByte0) << row.rule;
    }
}

// One single duel with one exchange and one top play: the verdict is
// (0x40, 0x80, 0x80); the landlord holds the top single.
void nearVerdict(RolePosition& p) {
    p.e.ai().landlordDuelTable[3] = 1;
    p.e.ai().landlordDuelTable[4] = 1;
    p.e.ai().landlordHoldsTopSingle = 14;
    p.e.ai().beforeFarmerOutlook[0] = 0x40;
}

TEST_F(PlanAnalysisTable, LandlordTopSingleCorrection) {
    const CorrectionRow rows[] = {
        {"a farmer's top single above its second-highest", [](RolePosition& p) {
             singles(p.plan(kLandlord), {3, 5, 14});
             p.recs(kAfterFarmer)[0]->append(hr::kSingles, 9);
         }, {0x40, 0x80, 0x80}, 0},
        {"both farmers' top singles below it", [](RolePosition& p) {
             singles(p.plan(kLandlord), {3, 10, 14});
             p.recs(kAfterFarmer)[0]->append(hr::kSingles, 9);
             p.recs(kBeforeFarmer)[0]->append(hr::kSingles, 10);
         }, {0x40, 0x80, 0x80}, 0x40},
        {"only two singles, no kicker slot", [](RolePosition& p) {
             singles(p.plan(kLandlord), {5, 14});
             p.recs(kAfterFarmer)[0]->append(hr::kSingles, 9);
         }, {0x40, 0x80, 0x80}, 0x40},
        {"a farmer holds a top single too", [](RolePosition& p) {
             singles(p.plan(kLandlord), {3, 5, 14});
             p.recs(kBeforeFarmer)[0]->append(hr::kSingles, 9);
             p.e.ai().beforeLandlordTopSingle = 14;
         }, {0x40, 0x80, 0x80}, 0x40},
        {"the landlord without the top single", [](RolePosition& p) {
             singles(p.plan(kLandlord), {3, 5, 14});
             p.recs(kBeforeFarmer)[0]->append(hr::kSingles, 9);
             p.e.ai().landlordHoldsTopSingle = 0;
         }, {0x40, 0x80, 0x80}, 0x40},
    };
    for (const CorrectionRow& row : rows) {
        reset();
        nearVerdict(*this);
        row.setup(*this);
        roleOutlookStep(e, roleContext(e, kLandlord));
        EXPECT_EQ(outlookOf(e.ai().landlordOutlook), row.landlord) << row.rule;
        EXPECT_EQ(e.ai().beforeFarmerOutlook[0], row.beforeByte0) << row.rule;
    }
}

// The landlord's plan: the triple 5, the pair 3 and the single 4, against
// farmers whose inventories hold the triple 9, the pair K and the single A:
// it loses the triple duel and one of the small ones, which leaves its
// outlook open before the promotion.
void nearlyDone(RolePosition& p) {
    HandRecord& l = p.plan(kLandlord);
    l.append(hr::kTriples, 5);
    l.append(hr::kPairs, 3);
    l.append(hr::kSingles, 4);
    *p.recs(kLandlord)[4] = l;
    for (int role : {kAfterFarmer, kBeforeFarmer}) {
        for (int k : {0, 3}) {
            HandRecord& r = *p.recs(role)[k];
            r.append(hr::kSingles, 14);
            r.append(hr::kPairs, 13);
            r.append(hr::kTriples, 9);
        }
        p.plan(role).append(hr::kSingles, 14);
    }
    AIObject& ai = p.e.ai();
    ai.landlordCardCount = 6;
    ai.afterLandlordCardCount = 3;
    ai.beforeLandlordCardCount = 3;
}

struct PromotionRow {
    const char* rule;
    void (*setup)(RolePosition&);
    uint8_t byte1;
};

TEST_F(PlanAnalysisTable, NearlyDonePlanPromotion) {
    const PromotionRow rows[] = {
        {"both farmers below 4 cards, two loose cards for one slot", [](RolePosition&) {}, 0x80},
        {"the after-farmer at 4 cards", [](RolePosition& p) { p.e.ai().afterLandlordCardCount = 4; }, 0},
        {"the before-farmer at 4 cards", [](RolePosition& p) { p.e.ai().beforeLandlordCardCount = 4; }, 0},
        {"three loose cards for one slot", [](RolePosition& p) {
             p.plan(kLandlord).append(hr::kSingles, 6);
             p.recs(kLandlord)[4]->append(hr::kSingles, 6);
         }, 0},
    };
    for (const PromotionRow& row : rows) {
        reset();
        nearlyDone(*this);
        row.setup(*this);
        analyseRolePlan(e, kLandlord);
        EXPECT_EQ(e.ai().landlordOutlook[1], row.byte1) << row.rule;
    }
}

// The same plan for the after-farmer against the landlord's inventory: its
// promotion waits for a landlord of exactly 3 cards.
TEST_F(PlanAnalysisTable, FarmerPromotionWaitsForThreeLandlordCards) {
    struct Case {
        uint8_t landlordCards;
        uint8_t byte1;
    };
    for (const Case c : {Case{3, 0x80}, Case{4, 0}, Case{2, 0}}) {
        reset();
        HandRecord& a = plan(kAfterFarmer);
        a.append(hr::kTriples, 5);
        a.append(hr::kPairs, 3);
        a.append(hr::kSingles, 4);
        *recs(kAfterFarmer)[4] = a;
        for (int k : {0, 3}) {
            HandRecord& r = *recs(kLandlord)[k];
            r.append(hr::kSingles, 14);
            r.append(hr::kPairs, 13);
            r.append(hr::kTriples, 9);
        }
        plan(kLandlord).append(hr::kSingles, 14);
        e.ai().landlordCardCount = c.landlordCards;
        analyseRolePlan(e, kAfterFarmer);
        EXPECT_EQ(e.ai().afterFarmerOutlook[1], c.byte1) << int(c.landlordCards);
    }
}

TEST_F(PlanAnalysisTable, StraightExtensionChoices) {
    // The split takes the first straight of 9 or more cards, not an earlier
    // shorter one.
    reset();
    HandRecord& plan = this->plan(kLandlord);
    plan.appendStraight(8, 10);
    plan.appendStraight(12, 14);
    plan.append(hr::kSingles, 8);
    e.ai().landlordDuelTable[3] = 1;  // singles: one lost lead
    extendRoleStraights(e, kLandlord);
    ASSERT_EQ(plan.straightCount(), 3);
    EXPECT_EQ(plan.straightTop(2), 8);
    EXPECT_EQ(plan.straightLength(2), 6);
    EXPECT_EQ(plan.singleCount(), 0);

    // A pair of the rank the landlord holds as top pair is not moved.
    reset();
    plan.appendStraight(5, 7);
    plan.append(hr::kPairs, 8);
    plan.append(hr::kSingles, 15);
    e.ai().landlordDuelTable[6] = 1;  // pairs: one lost lead
    e.ai().landlordHoldsTopPair = 8;
    extendRoleStraights(e, kLandlord);
    EXPECT_EQ(plan.straightLength(1), 5);
    EXPECT_EQ(plan.pairCount(), 1);
}

}  // namespace
