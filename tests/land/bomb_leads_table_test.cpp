// The bomb leads of a role in control: a bomb with two kickers, and the last
// combination before the bombs. One row per rule, with the keys it leads
// (none when the lead declines).
#include "BombDecisions.h"
#include "LeadPickers.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gameai;
using enginetest::RolePosition;

namespace {

using BombLeadTable = RolePosition;
using Setup = void (*)(RolePosition&);

// One case of a lead table. `setup` adjusts the position that the base function has just built,
// and `keys` is the full play expected in order, one entry per card; an empty list means the lead
// has to decline. `setup` is a plain function pointer, so the lambdas in the tables cannot capture
// anything.
struct Row {
    const char* rule;
    Setup setup;
    std::vector<uint8_t> keys;
};

// Runs each row against a freshly built position, so rows cannot affect one another and may be
// reordered. The array is taken by reference to let N follow the table's length, and `lead` takes
// only the engine state, so a lead that also needs a role is wrapped in a lambda by its caller.
template <size_t N>
void runRows(RolePosition& p, Setup base, const Row (&rows)[N], bool (*lead)(RuleEngineState&)) {
    for (const Row& row : rows) {
        p.reset();
        // The base comes before the row's setup because a row may override it: the first landlord
        // row sets the caution flag back to 0 after landlordInControl has set it to 1.
        base(p);
        row.setup(p);
        // Cleared after both setups, so that whatever is read back was written by the lead itself.
        clearPlayBuffer(p.e);
        // The returned bool is not looked at; a decline is recognised by nothing having been
        // written.
        lead(p.e);
        EXPECT_EQ(p.written(), row.keys) << row.rule;
    }
}

const std::vector<uint8_t> kBombOfNines = {9, 9, 9, 9};

// ---- the after-farmer's bomb with two kickers ------------------------------

void afterFarmerWithTwoPairs(RolePosition& p) {
    // The bomb 9 plus the pairs 4 and 6 make the eight keys of the first row: four 9s, then 4 4,
    // then 6 6, with the kickers in ascending order.
    p.hand(kAfterFarmer, 0, {9});
    p.plan(kAfterFarmer).append(hr::kPairs, 4);
    p.plan(kAfterFarmer).append(hr::kPairs, 6);
}

TEST_F(BombLeadTable, FarmerBombWithTwo) {
    const Row rows[] = {
        {"two pairs follow the bomb", [](RolePosition&) {}, {9, 9, 9, 9, 4, 4, 6, 6}},
        {"not with pairs while the landlord shows one card",
         [](RolePosition& p) { p.e.ai().landlordTopSingle = 7; }, {}},
    };
    // The lambda fixes the role to the after-farmer, the same role the base function fills.
    runRows(*this, afterFarmerWithTwoPairs, rows, [](RuleEngineState& e) { return farmerBombWithTwo(e, kAfterFarmer); });
}

// ---- the landlord's last combination ---------------------------------------

// The landlord holds the bomb 9 that no farmer tops, with the caution flag set.
void landlordInControl(RolePosition& p) {
    p.hand(kLandlord, 0, {9});
    p.hand(kAfterFarmer, 0);
    p.hand(kBeforeFarmer, 0);
    p.e.ai().landlordCautionFlag = 1;
}

TEST_F(BombLeadTable, LandlordLastComboLead) {
    const Row rows[] = {
        {"without the caution flag a bomb nobody tops leads",
         [](RolePosition& p) { p.e.ai().landlordCautionFlag = 0; }, kBombOfNines},
        {"no triple of its own: a farmer's three cards as a triple do not call the bomb",
         [](RolePosition& p) {
             // The count is set to 3 to agree with the one triple appended here. The landlord
             // holds no triple to compare with the 7, so the lead stays silent.
             p.plan(kAfterFarmer).append(hr::kTriples, 7);
             p.e.ai().afterLandlordCardCount = 3;
         },
         {}},
        {"a pair and a triple against the after-farmer's higher triple and pair",
         [](RolePosition& p) {
             p.plan(kLandlord).append(hr::kPairs, 4);
             p.plan(kLandlord).append(hr::kTriples, 5);
             // Triple 7 is above the landlord's 5 while pair 3 is below his 4, so a higher triple
             // is enough to call the bomb even with a lower pair. The count 5 is the triple plus
             // the pair.
             p.plan(kAfterFarmer).append(hr::kTriples, 7);
             p.plan(kAfterFarmer).append(hr::kPairs, 3);
             p.e.ai().afterLandlordCardCount = 5;
         },
         kBombOfNines},
        {"a pair and a triple against the before-farmer's higher triple and pair",
         [](RolePosition& p) {
             p.plan(kLandlord).append(hr::kPairs, 4);
             p.plan(kLandlord).append(hr::kTriples, 5);
             // The same cards as in the row above, held by the other farmer and counted in that
             // farmer's own field, so both opponents are covered.
             p.plan(kBeforeFarmer).append(hr::kTriples, 7);
             p.plan(kBeforeFarmer).append(hr::kPairs, 3);
             p.e.ai().beforeLandlordCardCount = 5;
         },
         kBombOfNines},
    };
    runRows(*this, landlordInControl, rows, landlordLastComboLead);
}

// ---- a farmer's last combination -------------------------------------------

// The after-farmer holds the bomb 9 and the triple 5.
void farmerInControl(RolePosition& p) {
    p.hand(kAfterFarmer, 0, {9});
    p.plan(kAfterFarmer).append(hr::kTriples, 5);
    p.hand(kLandlord, 0);
    p.hand(kBeforeFarmer, 0);
}

TEST_F(BombLeadTable, FarmerLastComboBomb) {
    const Row rows[] = {
        {"the landlord shows its last pair", [](RolePosition& p) { p.e.ai().landlordLastPair = 4; }, kBombOfNines},
        {"the triple alone against the landlord's three cards as a higher triple",
         [](RolePosition& p) {
             // Triple 7 tops the farmer's triple 5, and a count of 3 says that the triple is the
             // landlord's whole hand.
             p.plan(kLandlord).append(hr::kTriples, 7);
             p.e.ai().landlordCardCount = 3;
         },
         kBombOfNines},
        {"a triple and two singles: no rule matches",
         [](RolePosition& p) {
             p.plan(kAfterFarmer).append(hr::kSingles, 3);
             p.plan(kAfterFarmer).append(hr::kSingles, 4);
             p.plan(kLandlord).append(hr::kTriples, 7);
             p.plan(kLandlord).append(hr::kSingles, 8);
             p.e.ai().landlordCardCount = 4;
         },
         {}},
        {"a triple and a single against the landlord's three cards: no rule matches",
         [](RolePosition& p) {
             // The only difference from the row that bombs against three cards is this single 3:
             // with it the farmer no longer holds the triple alone, and nothing is written.
             p.plan(kAfterFarmer).append(hr::kSingles, 3);
             p.plan(kLandlord).append(hr::kTriples, 7);
             p.e.ai().landlordCardCount = 3;
         },
         {}},
    };
    runRows(*this, farmerInControl, rows, [](RuleEngineState& e) { return farmerLastComboBomb(e, kAfterFarmer); });
}

}  // namespace
