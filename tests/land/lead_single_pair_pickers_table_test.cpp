// The near-control and in-control lead pickers for singles and pairs, one row
// per rule: the position that reaches it and the keys led (none when the
// picker refuses).
#include "LeadPickers.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gameai;
using enginetest::RolePosition;
using enginetest::plan::singles;
using enginetest::plan::pairs;
using enginetest::plan::duelOf;
using enginetest::plan::exchanges;
using enginetest::plan::topPlays;

namespace {

using Keys = std::vector<uint8_t>;
using SinglePairPickers = RolePosition;

// One position and the outcome expected of it. The runner takes both expectations from leads, so a
// row cannot describe a picker that writes keys and still returns false; LandlordLeadSmall checks
// such a position by hand after its table.
struct PickRow {
    // Printed when a check fails, so it has to tell the row apart from its neighbours. A text that
    // starts with "..." continues the condition of the row above: the wording depends on row
    // order, while the position does not, since each setup starts from a reset.
    const char* rule;
    // Handed to the picker, while the setup names its role again when it deals cards. The two must
    // agree, or the picker looks at a plan the row never filled. The two LeadSmall tables use
    // adapters that drop this value, so there it is for the reader alone.
    int role;
    // 0 is the careful pass, in which a picker may refuse; 1 is the forced pass. Forced does not
    // mean a lead is certain: a pair of 2s with the twos flag at 1, for one, is refused in both
    // passes.
    int pass;
    // Runs after the reset and before the picker. The lambdas capture nothing, so a row has to set
    // every key, count and flag its rule depends on and cannot lean on an earlier row.
    enginetest::Setup setup;
    // The comparison is exact, in order and length: a pair is written as {5, 5}, one card broken
    // from it as {5}, and a bomb with two kickers as {7, 7, 7, 7, 3, 4}, the bomb first.
    Keys leads;  // empty: the picker leads nothing
};

// Taking the array by reference lets the compiler deduce N, so a new row needs no count to be
// updated. Pick can be a plain function or a lambda, as long as it accepts state, role and pass
// and returns whether it led. The checks are EXPECT, so a failing row is reported and the later
// rows still run.
template <typename Pick, size_t N>
void runPickRows(RolePosition& p, const PickRow (&rows)[N], Pick pick) {
    for (const PickRow& row : rows) {
        // One fixture object serves the whole table. Without this reset, a key such as
        // farmerTopSingle set by one row would still stand in the next and send the picker down a
        // different rule.
        p.reset();
        // Comes after the reset and before the setup on purpose: a row that says nothing about the
        // flag runs with 0, and a row that needs 1 can still override it. Moved below the setup,
        // it would undo the caution flag 1 rows.
        p.e.ai().landlordCautionFlag = 0;
        row.setup(p);
        // A picker answers in two ways: through its return value and through the keys it writes
        // into the work area. Both are checked below, so one that claims a lead without writing it
        // fails just as one that writes the wrong cards does.
        const bool led = pick(p.e, row.role, row.pass);
        EXPECT_EQ(led, !row.leads.empty()) << row.rule;
        EXPECT_EQ(p.written(), row.leads) << row.rule;
    }
}


// The careful rows of a role come before its forced ones. The key to reach is farmerTopSingle for
// the landlord and landlordTopSingle for the two farmers, and being equal counts as reaching it: a
// 9 is enough against a 9. Where no such key is set, the forced rows lead the lowest single.
TEST_F(SinglePairPickers, LeadSingleNear) {
    const PickRow rows[] = {
        {"no single", kLandlord, 1, [](RolePosition& p) { pairs(p, kLandlord, {3}); }, {}},
        {"careful without the top single: nothing", kLandlord, 0,
         [](RolePosition& p) { singles(p, kLandlord, {3, 14}); }, {}},
        {"landlord careful, 2 exchanges, the first free single reaches the farmers' card", kLandlord, 0,
         [](RolePosition& p) {
             // With one kicker reserved, the 3 is set aside and the 9 is the first free single. It
             // equals the farmers' 9, so it is led even with two exchanges outstanding, and the 14
             // stays in hand.
             singles(p, kLandlord, {3, 9, 14});
             p.e.ai().landlordHoldsTopSingle = 14;
             p.e.ai().landlordSingleKickers = 1;
             p.e.ai().farmerTopSingle = 9;
             exchanges(p, kLandlord, kDuelSingles, 2);
         },
         {9}},
        {"landlord careful, 2 exchanges, the free single below it, no top plays: nothing", kLandlord, 0,
         [](RolePosition& p) {
             // The same position with 8 in place of 9. The first free single now falls short of
             // the farmers' 9, and with two exchanges and no top play the picker refuses instead
             // of moving on to the 14, as it does further down when there are no exchanges.
             singles(p, kLandlord, {3, 8, 14});
             p.e.ai().landlordHoldsTopSingle = 14;
             p.e.ai().landlordSingleKickers = 1;
             p.e.ai().farmerTopSingle = 9;
             exchanges(p, kLandlord, kDuelSingles, 2);
         },
         {}},
        {"landlord careful, 1 exchange and a top play: on to the lead rules", kLandlord, 0,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 9, 14});
             p.e.ai().landlordHoldsTopSingle = 14;
             exchanges(p, kLandlord, kDuelSingles, 1);
             // One top play against one exchange lets the careful pass go on to the rules the
             // forced pass uses. No farmers' card is set, so those rules give the lowest single,
             // the 3.
             topPlays(p, kLandlord, kDuelSingles, 1);
         },
         {3}},
        {"landlord careful, no exchanges, a kicker reserved: the first free single", kLandlord, 0,
         [](RolePosition& p) {
             // No exchanges here: the 3 is kept back as the reserved kicker and the 10 is at or
             // above the farmers' 9, so the search stops there.
             singles(p, kLandlord, {3, 10, 14});
             p.e.ai().landlordHoldsTopSingle = 14;
             p.e.ai().landlordSingleKickers = 1;
             p.e.ai().farmerTopSingle = 9;
         },
         {10}},
        {"... the first free single below the farmers' card: the next", kLandlord, 0,
         [](RolePosition& p) {
             // After the reserved 3 comes the 5, which is below 9, so the picker goes one further
             // and leads the 14, although that is also the landlord's top single.
             singles(p, kLandlord, {3, 5, 14});
             p.e.ai().landlordHoldsTopSingle = 14;
             p.e.ai().landlordSingleKickers = 1;
             p.e.ai().farmerTopSingle = 9;
         },
         {14}},
        {"... and no next: nothing", kLandlord, 0,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 5});
             // The top single is set to the 5 merely to get past the first careful condition,
             // since a careful lead without a top single is refused. What this row tests comes
             // after that: the 3 is reserved, the 5 is below 9, and no third single follows.
             p.e.ai().landlordHoldsTopSingle = 5;
             p.e.ai().landlordSingleKickers = 1;
             p.e.ai().farmerTopSingle = 9;
         },
         {}},
        {"landlord careful, the lowest single the big joker: nothing", kLandlord, 0,
         [](RolePosition& p) {
             singles(p, kLandlord, {kEngineBigJoker});
             // Naming the big joker as the top single satisfies the first careful condition, so
             // the refusal comes from the joker itself. The next row leads the same card in the
             // forced pass.
             p.e.ai().landlordHoldsTopSingle = kEngineBigJoker;
         },
         {}},
        {"landlord forced, the big joker", kLandlord, 1,
         [](RolePosition& p) { singles(p, kLandlord, {kEngineBigJoker}); }, {kEngineBigJoker}},
        {"landlord: below the farmers' card, the second reaches it", kLandlord, 1,
         [](RolePosition& p) {
             // 3 is below 10 and 11 is not, so the second single is led. The 14 is there to show
             // that the picker takes the second single and not the highest.
             singles(p, kLandlord, {3, 11, 14});
             p.e.ai().landlordHoldsTopSingle = 14;
             p.e.ai().farmerTopSingle = 10;
         },
         {11}},
        {"landlord: the second is its top single: the lowest pair", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 14});
             pairs(p, kLandlord, {5});
             // The second single is the 14, the landlord's top single, and is held back while a
             // pair can go instead. The next row removes the pair, and then the 14 is led in
             // preference to a 3 that lies below the farmers' 10.
             p.e.ai().landlordHoldsTopSingle = 14;
             p.e.ai().farmerTopSingle = 10;
         },
         {5, 5}},
        {"landlord: the second is its top single, no pair: the second", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 14});
             p.e.ai().landlordHoldsTopSingle = 14;
             p.e.ai().farmerTopSingle = 10;
         },
         {14}},
        {"landlord: the second a 2: the lowest pair", kLandlord, 1,
         [](RolePosition& p) {
             // 15 is a 2. No top single is set here, so it is the rank alone that keeps the card
             // back and sends the lead to the pair of 5s.
             singles(p, kLandlord, {3, 15});
             pairs(p, kLandlord, {5});
             p.e.ai().farmerTopSingle = 10;
         },
         {5, 5}},
        {"landlord: both below, the pair reaches the farmers' pair", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 4});
             pairs(p, kLandlord, {8});
             p.e.ai().farmerTopSingle = 10;
             // 3 and 4 are both below 10, so the pair is compared with the farmers' pair: 8
             // against 8 reaches it and the pair goes. The next row lowers the pair to 7, which
             // falls short, and the second single is led.
             p.e.ai().farmerLastPair = 8;
         },
         {8, 8}},
        {"landlord: both below, the pair below the farmers' pair: the second single", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 4});
             pairs(p, kLandlord, {7});
             p.e.ai().farmerTopSingle = 10;
             p.e.ai().farmerLastPair = 8;
         },
         {4}},
        {"landlord: a lone single below: that single", kLandlord, 1,
         [](RolePosition& p) {
             // With no second single and no pair to turn to, the forced pass leads the 3 although
             // it lies below the farmers' 10.
             singles(p, kLandlord, {3});
             p.e.ai().farmerTopSingle = 10;
         },
         {3}},
        {"landlord: the lowest reaches the farmers' card, below Q: the second", kLandlord, 1,
         [](RolePosition& p) {
             // The 10 reaches the farmers' card but ranks below Q (12), so the second single goes
             // in its place. The next two rows give the exceptions: two singles whose second is
             // the top single, and a lowest single that is already a Q.
             singles(p, kLandlord, {10, 13, 14});
             p.e.ai().farmerTopSingle = 10;
         },
         {13}},
        {"landlord: ... exactly 2 singles with its top single: the lowest", kLandlord, 1,
         [](RolePosition& p) {
             // Leading the second single here would spend the 14, the top single, and leave the 10
             // behind. With exactly these two singles the 10 is led.
             singles(p, kLandlord, {10, 14});
             p.e.ai().landlordHoldsTopSingle = 14;
             p.e.ai().farmerTopSingle = 10;
         },
         {10}},
        {"landlord: the lowest a Q: the lowest", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {12, 13});
             p.e.ai().farmerTopSingle = 10;
         },
         {12}},
        {"landlord: no farmer card: the lowest", kLandlord, 1, [](RolePosition& p) { singles(p, kLandlord, {4, 13}); },
         {4}},
        {"after-farmer careful, no exchanges, a kicker reserved: the next free single above the key", kAfterFarmer,
         0,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {3, 5, 12});
             // The after-farmer's state is spread over two name prefixes: its top single, card
             // count and duel totals start with afterLandlord, its kickers and safe singles with
             // afterFarmer. The before-farmer has the same split. Setting the field with the wrong
             // prefix leaves the rule untouched.
             p.e.ai().afterLandlordTopSingle = 12;
             p.e.ai().afterFarmerSingleKickers = 1;
             // The 3 is reserved, the 5 is below the landlord's 10, and the 12 is the next free
             // single that reaches it.
             p.e.ai().landlordTopSingle = 10;
         },
         {12}},
        {"after-farmer careful, exchanges without top plays: nothing", kAfterFarmer, 0,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {3, 12});
             p.e.ai().afterLandlordTopSingle = 12;
             // The top single is held, so the first careful condition is met. The refusal comes
             // from one exchange with no top play to answer it, and with no kicker reserved.
             exchanges(p, kAfterFarmer, kDuelSingles, 1);
         },
         {}},
        {"after-farmer: below the landlord's card, the second reaches it", kAfterFarmer, 1,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {3, 10});
             pairs(p, kAfterFarmer, {5});
             p.e.ai().landlordTopSingle = 10;
         },
         {10}},
        {"after-farmer: both below: the lowest pair", kAfterFarmer, 1,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {3, 9});
             pairs(p, kAfterFarmer, {5});
             // 3 and 9 both fall short of 10, so the pair is led. Unlike the landlord's row above,
             // no opposing pair is set for the 5s to be measured against.
             p.e.ai().landlordTopSingle = 10;
         },
         {5, 5}},
        {"after-farmer: both below, no pair: the second", kAfterFarmer, 1,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {3, 9});
             p.e.ai().landlordTopSingle = 10;
         },
         {9}},
        {"after-farmer: the lowest reaches it", kAfterFarmer, 1,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {10, 13});
             p.e.ai().landlordTopSingle = 10;
         },
         {10}},
        {"before-farmer: no landlord card: the lowest", kBeforeFarmer, 1,
         [](RolePosition& p) { singles(p, kBeforeFarmer, {3, 13}); }, {3}},
        {"before-farmer: its highest reaches the landlord's card", kBeforeFarmer, 1,
         [](RolePosition& p) {
             // Three singles tell the highest from the second: the before-farmer leads the 10,
             // where the second would have been the 5.
             singles(p, kBeforeFarmer, {3, 5, 10});
             p.e.ai().landlordTopSingle = 10;
         },
         {10}},
        {"before-farmer: below, the pair reaches the landlord's pair", kBeforeFarmer, 1,
         [](RolePosition& p) {
             singles(p, kBeforeFarmer, {3, 9});
             pairs(p, kBeforeFarmer, {6});
             p.e.ai().landlordTopSingle = 10;
             // The highest single, 9, misses the landlord's 10, so the pair is tried against the
             // landlord's pair: 6 against 6 reaches it. In the next row 5 against 6 does not, and
             // the second single is led instead.
             p.e.ai().landlordLastPair = 6;
         },
         {6, 6}},
        {"before-farmer: below, the pair under the landlord's pair: the second single", kBeforeFarmer, 1,
         [](RolePosition& p) {
             singles(p, kBeforeFarmer, {3, 9});
             pairs(p, kBeforeFarmer, {5});
             p.e.ai().landlordTopSingle = 10;
             p.e.ai().landlordLastPair = 6;
         },
         {9}},
    };
    // leadSingleNear already takes state, role and pass in that order, so it is passed as it is.
    // The LeadSmall tables need a lambda in this place.
    runPickRows(*this, rows, leadSingleNear);
}

// No row here sets the role's own top single, and careful leads still happen: the condition that
// opens the careful pass for singles has no counterpart for pairs. The refusals come from
// exchanges, reserved kickers, 2s and the state of the other hands.
TEST_F(SinglePairPickers, LeadPairNear) {
    const PickRow rows[] = {
        {"no pair", kLandlord, 1, [](RolePosition& p) { singles(p, kLandlord, {3}); }, {}},
        {"careful, no exchanges, a kicker reserved: the first free pair", kLandlord, 0,
         [](RolePosition& p) {
             // The pair of 3s is the reserved kicker, so the 10s are the first free pair, and they
             // equal the farmers' 10. With 9s in their place, as in the next row, the lead moves
             // up to the 12s.
             pairs(p, kLandlord, {3, 10, 12});
             p.e.ai().landlordPairKickers = 1;
             p.e.ai().farmerLastPair = 10;
         },
         {10, 10}},
        {"... below the farmers' pair: the next", kLandlord, 0,
         [](RolePosition& p) {
             pairs(p, kLandlord, {3, 9, 12});
             p.e.ai().landlordPairKickers = 1;
             p.e.ai().farmerLastPair = 10;
         },
         {12, 12}},
        {"... and no next: nothing", kLandlord, 0,
         [](RolePosition& p) {
             pairs(p, kLandlord, {3, 9});
             p.e.ai().landlordPairKickers = 1;
             p.e.ai().farmerLastPair = 10;
         },
         {}},
        {"... a pair of 2s with twos flag 1: nothing", kLandlord, 0,
         [](RolePosition& p) {
             pairs(p, kLandlord, {3, 15});
             p.e.ai().landlordPairKickers = 1;
             // No farmers' pair is set, so the free pair of 2s cannot fail on rank. The flag alone
             // stops it.
             p.e.ai().landlordTwosAsSingles = 1;
         },
         {}},
        {"... a pair of 2s for the after-farmer with 2 exchanges in its totals: nothing", kAfterFarmer, 0,
         [](RolePosition& p) {
             pairs(p, kAfterFarmer, {3, 15});
             p.e.ai().afterFarmerPairKickers = 1;
             // The row writes entry 0 of the after-farmer's totals itself instead of calling
             // exchanges. Two here blocks the pair of 2s; the next row sets one and the pair is
             // led, so the limit lies between the two.
             p.e.ai().afterLandlordDuelTable[0] = 2;
         },
         {}},
        {"... a pair of 2s for the after-farmer with 1 exchange", kAfterFarmer, 0,
         [](RolePosition& p) {
             pairs(p, kAfterFarmer, {3, 15});
             p.e.ai().afterFarmerPairKickers = 1;
             p.e.ai().afterLandlordDuelTable[0] = 1;
         },
         {15, 15}},
        {"careful, exchanges without top plays: nothing", kLandlord, 0,
         [](RolePosition& p) {
             pairs(p, kLandlord, {10});
             exchanges(p, kLandlord, kDuelPairs, 1);
         },
         {}},
        {"forced, exchanges without top plays", kLandlord, 1,
         [](RolePosition& p) {
             pairs(p, kLandlord, {10});
             // The same position as the row above, with the pass changed to 1. An exchange without
             // a top play stops the careful pass but not the forced one.
             exchanges(p, kLandlord, kDuelPairs, 1);
         },
         {10, 10}},
        {"after-farmer: landlord pair exchanges, a landlord bomb, 2 exchanges of its own: nothing", kAfterFarmer, 0,
         [](RolePosition& p) {
             pairs(p, kAfterFarmer, {10});
             exchanges(p, kLandlord, kDuelPairs, 1);
             p.plan(kLandlord).append(hr::kBombs, 4);
             // Three conditions meet here: pair exchanges for the landlord, a bomb in its plan,
             // and two exchanges in the after-farmer's own totals. The next row lowers the last to
             // one and the 10s go out, so the first two alone are not enough to refuse.
             p.e.ai().afterLandlordDuelTable[0] = 2;
         },
         {}},
        {"after-farmer: the same with 1 exchange of its own", kAfterFarmer, 0,
         [](RolePosition& p) {
             pairs(p, kAfterFarmer, {10});
             exchanges(p, kLandlord, kDuelPairs, 1);
             p.plan(kLandlord).append(hr::kBombs, 4);
             p.e.ai().afterLandlordDuelTable[0] = 1;
         },
         {10, 10}},
        {"after-farmer: a landlord bomb, 2s, singles beyond kickers plus 2: nothing", kAfterFarmer, 0,
         [](RolePosition& p) {
             pairs(p, kAfterFarmer, {15});
             // No kickers are reserved, so the limit is 0 plus 2 singles. Three exceed it and the
             // 2s stay; the next row has two, which do not, and the pair is led.
             singles(p, kAfterFarmer, {3, 4, 5});
             p.plan(kLandlord).append(hr::kBombs, 4);
         },
         {}},
        {"after-farmer: the same with 2 singles", kAfterFarmer, 0,
         [](RolePosition& p) {
             pairs(p, kAfterFarmer, {15});
             singles(p, kAfterFarmer, {3, 4});
             p.plan(kLandlord).append(hr::kBombs, 4);
         },
         {15, 15}},
        {"before-farmer: the farmers' card known, 2 single exchanges: nothing", kBeforeFarmer, 0,
         [](RolePosition& p) {
             pairs(p, kBeforeFarmer, {10});
             p.e.ai().farmerTopSingle = 14;
             // This refusal needs both halves, the farmers' card and the two single exchanges. The
             // row after next keeps the exchanges without that card, and the pair is led.
             exchanges(p, kBeforeFarmer, kDuelSingles, 2);
         },
         {}},
        {"before-farmer: landlord pair exchanges, the partner's top single: nothing", kBeforeFarmer, 0,
         [](RolePosition& p) {
             pairs(p, kBeforeFarmer, {10});
             exchanges(p, kLandlord, kDuelPairs, 1);
             // The partner's top single counts here together with the landlord's pair exchanges.
             // It appears again in the next row without them and does not hold the pair back.
             p.e.ai().afterLandlordTopSingle = 14;
         },
         {}},
        {"before-farmer: 2 single exchanges, neither condition", kBeforeFarmer, 0,
         [](RolePosition& p) {
             pairs(p, kBeforeFarmer, {10});
             exchanges(p, kBeforeFarmer, kDuelSingles, 2);
             p.e.ai().afterLandlordTopSingle = 14;
         },
         {10, 10}},
        {"forced, 2s with twos flag 1: nothing", kBeforeFarmer, 1,
         [](RolePosition& p) {
             pairs(p, kBeforeFarmer, {15});
             p.e.ai().beforeFarmerTwosAsSingles = 1;
         },
         {}},
        {"landlord: both pairs below the farmers' pair, a single reaching their card", kLandlord, 1,
         [](RolePosition& p) {
             // 4 and 5 both fall short of the farmers' pair of 10s, so the picker turns to the
             // singles, and its 9 reaches the farmers' 9. A pair picker can therefore write a
             // single card.
             pairs(p, kLandlord, {4, 5});
             singles(p, kLandlord, {9});
             p.e.ai().farmerLastPair = 10;
             p.e.ai().farmerTopSingle = 9;
         },
         {9}},
        {"landlord: ... the single below their card: the second pair", kLandlord, 1,
         [](RolePosition& p) {
             pairs(p, kLandlord, {4, 5});
             singles(p, kLandlord, {3});
             p.e.ai().farmerLastPair = 10;
             p.e.ai().farmerTopSingle = 9;
         },
         {5, 5}},
        {"landlord: ... no single, the lowest pair reaches their card: one card of it", kLandlord, 1,
         [](RolePosition& p) {
             pairs(p, kLandlord, {4, 5});
             p.e.ai().farmerLastPair = 10;
             // With no single to lead, a pair may be broken. The 4 equals the farmers' card, so
             // one 4 is written. The next row raises that card to 5 and the second pair is broken
             // instead; with 6 neither reaches it and the second pair goes whole.
             p.e.ai().farmerTopSingle = 4;
         },
         {4}},
        {"landlord: ... the second pair reaches it: one card of that", kLandlord, 1,
         [](RolePosition& p) {
             pairs(p, kLandlord, {4, 5});
             p.e.ai().farmerLastPair = 10;
             p.e.ai().farmerTopSingle = 5;
         },
         {5}},
        {"landlord: ... neither reaches it: the second pair", kLandlord, 1,
         [](RolePosition& p) {
             pairs(p, kLandlord, {4, 5});
             p.e.ai().farmerLastPair = 10;
             p.e.ai().farmerTopSingle = 6;
         },
         {5, 5}},
        {"landlord: ... a lone pair: that pair", kLandlord, 1,
         [](RolePosition& p) {
             pairs(p, kLandlord, {4});
             p.e.ai().farmerLastPair = 10;
             p.e.ai().farmerTopSingle = 6;
         },
         {4, 4}},
        {"landlord: the second pair reaches theirs below Q, 2 singles, quiet singles: nothing", kLandlord, 1,
         [](RolePosition& p) {
             // The second pair, 11, reaches the farmers' 10 but ranks below Q. With two singles in
             // hand and no single exchanges, even the forced pass declines, and the caller must be
             // ready for that.
             pairs(p, kLandlord, {4, 11});
             singles(p, kLandlord, {3, 5});
             p.e.ai().farmerLastPair = 10;
             p.e.ai().farmerTopSingle = 9;
         },
         {}},
        {"landlord: ... single exchanges with the farmers' card known: the second pair", kLandlord, 1,
         [](RolePosition& p) {
             pairs(p, kLandlord, {4, 11});
             singles(p, kLandlord, {3, 5});
             // One single exchange turns the refusal above into a lead of the 11s, provided the
             // farmers' card is known. The next row keeps the exchange but leaves farmerTopSingle
             // unset, and the refusal returns.
             exchanges(p, kLandlord, kDuelSingles, 1);
             p.e.ai().farmerLastPair = 10;
             p.e.ai().farmerTopSingle = 9;
         },
         {11, 11}},
        {"landlord: ... single exchanges, no farmers' card: nothing", kLandlord, 1,
         [](RolePosition& p) {
             pairs(p, kLandlord, {4, 11});
             singles(p, kLandlord, {3, 5});
             exchanges(p, kLandlord, kDuelSingles, 1);
             p.e.ai().farmerLastPair = 10;
         },
         {}},
        {"landlord: the second pair Q or higher: that pair", kLandlord, 1,
         [](RolePosition& p) {
             // From Q (12) upward the second pair goes out whatever the singles look like: this
             // row has the same two quiet singles that stop a pair of Js.
             pairs(p, kLandlord, {4, 12});
             singles(p, kLandlord, {3, 5});
             p.e.ai().farmerLastPair = 10;
             p.e.ai().farmerTopSingle = 9;
         },
         {12, 12}},
        {"landlord: the lowest pair reaches theirs, a farmer at 2 cards, 2 quiet singles: nothing", kLandlord, 1,
         [](RolePosition& p) {
             pairs(p, kLandlord, {10});
             singles(p, kLandlord, {3, 5});
             p.e.ai().farmerLastPair = 10;
             // The farmers' 10 is reached, yet a farmer at exactly two cards together with two
             // quiet singles makes the picker refuse. With three cards, as in the next row, the
             // same pair is led.
             p.e.ai().afterLandlordCardCount = 2;
         },
         {}},
        {"landlord: ... no farmer at 2 cards: the pair", kLandlord, 1,
         [](RolePosition& p) {
             pairs(p, kLandlord, {10});
             singles(p, kLandlord, {3, 5});
             p.e.ai().farmerLastPair = 10;
             p.e.ai().afterLandlordCardCount = 3;
         },
         {10, 10}},
        {"farmer: below the landlord's pair, a single not above it", kAfterFarmer, 1,
         [](RolePosition& p) {
             pairs(p, kAfterFarmer, {5});
             singles(p, kAfterFarmer, {8});
             // The 5s are below the landlord's pair of 8s. The single 8 is not above that pair, so
             // it is led; at 9, in the next row, it is kept and one card is broken from the pair.
             p.e.ai().landlordLastPair = 8;
         },
         {8}},
        {"farmer: below, the single above it: one card of the pair", kBeforeFarmer, 1,
         [](RolePosition& p) {
             pairs(p, kBeforeFarmer, {5});
             singles(p, kBeforeFarmer, {9});
             p.e.ai().landlordLastPair = 8;
         },
         {5}},
        {"farmer: the pair reaches the landlord's: the pair", kAfterFarmer, 1,
         [](RolePosition& p) {
             pairs(p, kAfterFarmer, {8});
             // The pair already equals the landlord's 8, so the low single is not looked at,
             // although a 3 would pass the "not above it" condition of the rows before.
             singles(p, kAfterFarmer, {3});
             p.e.ai().landlordLastPair = 8;
         },
         {8, 8}},
    };
    runPickRows(*this, rows, leadPairNear);
}

// The careful pass is freer here than in the near-control table. For a farmer with the top single,
// no reserved kicker and exchanges without top plays, the near picker refuses, while this one
// leads its second single.
TEST_F(SinglePairPickers, LeadSingleInControl) {
    const PickRow rows[] = {
        {"no single", kLandlord, 1, [](RolePosition& p) { pairs(p, kLandlord, {3}); }, {}},
        {"careful without the top single: nothing", kAfterFarmer, 0,
         [](RolePosition& p) { singles(p, kAfterFarmer, {3, 14}); }, {}},
        {"careful, a kicker reserved, exchanges or not: the first free single", kLandlord, 0,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 10, 14});
             p.e.ai().landlordHoldsTopSingle = 14;
             p.e.ai().landlordSingleKickers = 1;
             p.e.ai().farmerTopSingle = 9;
             // An exchange without a top play does not change the choice once a kicker is
             // reserved: the 3 is set aside and the 10 reaches the farmers' 9.
             exchanges(p, kLandlord, kDuelSingles, 1);
         },
         {10}},
        {"... below the farmers' card: the next", kLandlord, 0,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 5, 14});
             p.e.ai().landlordHoldsTopSingle = 14;
             p.e.ai().landlordSingleKickers = 1;
             p.e.ai().farmerTopSingle = 9;
         },
         {14}},
        {"before-farmer, a kicker reserved: the first free single reaching the landlord's card", kBeforeFarmer, 0,
         [](RolePosition& p) {
             singles(p, kBeforeFarmer, {3, 10, 14});
             p.e.ai().beforeLandlordTopSingle = 14;
             p.e.ai().beforeFarmerSingleKickers = 1;
             // The before-farmer measures its free singles against the landlord's card: 10 against
             // 10 is enough. In the next row 9 falls short and the 14 is taken, and in the one
             // after that nothing follows the 9, so the lead is refused.
             p.e.ai().landlordTopSingle = 10;
         },
         {10}},
        {"before-farmer, ... below it: the next", kBeforeFarmer, 0,
         [](RolePosition& p) {
             singles(p, kBeforeFarmer, {3, 9, 14});
             p.e.ai().beforeLandlordTopSingle = 14;
             p.e.ai().beforeFarmerSingleKickers = 1;
             p.e.ai().landlordTopSingle = 10;
         },
         {14}},
        {"before-farmer, ... and no next: nothing", kBeforeFarmer, 0,
         [](RolePosition& p) {
             singles(p, kBeforeFarmer, {3, 9});
             p.e.ai().beforeLandlordTopSingle = 9;
             p.e.ai().beforeFarmerSingleKickers = 1;
             p.e.ai().landlordTopSingle = 10;
         },
         {}},
        {"a farmer, 1 exchange and 1 top play, no landlord card: the lowest", kAfterFarmer, 0,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {3, 5, 14});
             p.e.ai().afterLandlordTopSingle = 14;
             exchanges(p, kAfterFarmer, kDuelSingles, 1);
             topPlays(p, kAfterFarmer, kDuelSingles, 1);
         },
         {3}},
        {"a farmer, the same with the landlord's card known: the second", kAfterFarmer, 0,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {3, 5, 14});
             p.e.ai().afterLandlordTopSingle = 14;
             // The 13 serves as a signal that the landlord's card is known, not as a rank to
             // reach: the lead moves from the 3 to the 5, which is still far below it.
             p.e.ai().landlordTopSingle = 13;
             exchanges(p, kAfterFarmer, kDuelSingles, 1);
             topPlays(p, kAfterFarmer, kDuelSingles, 1);
         },
         {5}},
        {"landlord, 1 exchange and 1 top play, caution flag 1: the lowest", kLandlord, 0,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 5, 14});
             p.e.ai().landlordHoldsTopSingle = 14;
             // Replaces the 0 that the runner sets before each setup. With 1 the landlord leads
             // its lowest single; the next row has the same cards with 0 and leads the second.
             p.e.ai().landlordCautionFlag = 1;
             exchanges(p, kLandlord, kDuelSingles, 1);
             topPlays(p, kLandlord, kDuelSingles, 1);
         },
         {3}},
        {"landlord, the same with caution flag 0: the second", kLandlord, 0,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 5, 14});
             p.e.ai().landlordHoldsTopSingle = 14;
             p.e.ai().landlordCautionFlag = 0;
             exchanges(p, kLandlord, kDuelSingles, 1);
             topPlays(p, kLandlord, kDuelSingles, 1);
         },
         {5}},
        {"after-farmer at 2 cards, the landlord's rocket: the lowest", kAfterFarmer, 0,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {3, 5, 14});
             p.e.ai().afterLandlordTopSingle = 14;
             p.e.ai().afterLandlordCardCount = 2;
             // The after-farmer at two cards with a rocket in the landlord's plan leads its lowest
             // single, the 3. Two rows further down, the same singles and exchanges without these
             // two conditions give the second, the 5.
             p.plan(kLandlord).append(hr::kRocket, kEngineSmallJoker);
             exchanges(p, kAfterFarmer, kDuelSingles, 2);
         },
         {3}},
        {"exchanges and a single alone: nothing", kAfterFarmer, 0,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {14});
             // The pair of 4s keeps the 14 from being the only play in the plan. With exchanges
             // and no second single to lead, the picker declines and leaves the pair alone.
             pairs(p, kAfterFarmer, {4});
             p.e.ai().afterLandlordTopSingle = 14;
             exchanges(p, kAfterFarmer, kDuelSingles, 2);
         },
         {}},
        {"exchanges: the second", kAfterFarmer, 0,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {3, 5, 14});
             p.e.ai().afterLandlordTopSingle = 14;
             exchanges(p, kAfterFarmer, kDuelSingles, 2);
         },
         {5}},
        {"before-farmer, exchanges, both one-card keys set: its highest", kBeforeFarmer, 0,
         [](RolePosition& p) {
             singles(p, kBeforeFarmer, {3, 5, 14});
             p.e.ai().beforeLandlordTopSingle = 14;
             p.e.ai().landlordTopSingle = 13;
             // With both one-card keys set, the before-farmer leads its highest single, the 14.
             // The next row leaves out the farmers' key and the second single, the 5, is led, so
             // the landlord's key alone does not call for the highest.
             p.e.ai().farmerTopSingle = 12;
             exchanges(p, kBeforeFarmer, kDuelSingles, 2);
         },
         {14}},
        {"before-farmer, exchanges, no farmers' key: the second", kBeforeFarmer, 0,
         [](RolePosition& p) {
             singles(p, kBeforeFarmer, {3, 5, 14});
             p.e.ai().beforeLandlordTopSingle = 14;
             p.e.ai().landlordTopSingle = 13;
             exchanges(p, kBeforeFarmer, kDuelSingles, 2);
         },
         {5}},
        {"one play: the lowest", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {3});
             // The 3 lies below the farmers' 9, but it is the only play left, so the comparison
             // does not hold it back.
             p.e.ai().farmerTopSingle = 9;
         },
         {3}},
        {"landlord: below the farmers' card, the second reaches it", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 9});
             pairs(p, kLandlord, {5});
             // The 3 misses the farmers' 9 and the second single equals it, so that one is led and
             // the pair of 5s stays. The pair comes into play when the second falls short too, as
             // in the next row.
             p.e.ai().farmerTopSingle = 9;
         },
         {9}},
        {"after-farmer: both below: the lowest pair", kAfterFarmer, 1,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {3, 8});
             pairs(p, kAfterFarmer, {5});
             p.e.ai().landlordTopSingle = 9;
         },
         {5, 5}},
        {"landlord: both below, no pair: the second", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 8});
             p.e.ai().farmerTopSingle = 9;
         },
         {8}},
        {"landlord: the lowest reaches the set key: the second", kLandlord, 1,
         [](RolePosition& p) {
             // The lowest single already reaches the key, and the second is led all the same.
             // Compare the after-farmer in the near-control table, which leads the lowest in that
             // case.
             singles(p, kLandlord, {9, 13});
             p.e.ai().farmerTopSingle = 9;
         },
         {13}},
        {"after-farmer: no key: the lowest", kAfterFarmer, 1, [](RolePosition& p) { singles(p, kAfterFarmer, {9, 13}); },
         {9}},
        {"before-farmer: no landlord card: the lowest", kBeforeFarmer, 1,
         [](RolePosition& p) { singles(p, kBeforeFarmer, {4, 13}); }, {4}},
        {"before-farmer: its highest reaches the landlord's card", kBeforeFarmer, 1,
         [](RolePosition& p) {
             // The middle card matters: the lead is the highest single, 13, and not the second, 6.
             singles(p, kBeforeFarmer, {4, 6, 13});
             p.e.ai().landlordTopSingle = 13;
         },
         {13}},
        {"before-farmer: below, a pair: the pair", kBeforeFarmer, 1,
         [](RolePosition& p) {
             singles(p, kBeforeFarmer, {4, 6});
             // The pair goes ahead of both singles even though it ranks below them; no landlord's
             // pair is set in this row to compare it with.
             pairs(p, kBeforeFarmer, {3});
             p.e.ai().landlordTopSingle = 13;
         },
         {3, 3}},
        {"before-farmer: below, no pair: the second", kBeforeFarmer, 1,
         [](RolePosition& p) {
             singles(p, kBeforeFarmer, {4, 6});
             p.e.ai().landlordTopSingle = 13;
         },
         {6}},
    };
    runPickRows(*this, rows, leadSingleInControl);
}

// Two ranks decide much of this table. A pair is measured against the opposing pair, where equal
// is enough, and for the landlord a pair of Q (12) or higher goes out in positions where a lower
// one is refused.
TEST_F(SinglePairPickers, LeadPairInControl) {
    const PickRow rows[] = {
        {"no pair", kLandlord, 1, [](RolePosition& p) { singles(p, kLandlord, {3}); }, {}},
        {"careful, exchanges, one pair beyond the kickers: nothing", kLandlord, 0,
         [](RolePosition& p) {
             pairs(p, kLandlord, {3, 9});
             // Two pairs less one reserved kicker leave a single free pair, and with an exchange
             // outstanding that is too few for a careful lead. The next row adds a third pair and
             // is allowed to lead.
             p.e.ai().landlordPairKickers = 1;
             exchanges(p, kLandlord, kDuelPairs, 1);
         },
         {}},
        {"careful, a kicker reserved: the first free pair reaching the farmers' pair, else the next", kLandlord, 0,
         [](RolePosition& p) {
             // The 3s are reserved, the 9s are below the farmers' 10, and the 12s are the next
             // free pair.
             pairs(p, kLandlord, {3, 9, 12});
             p.e.ai().landlordPairKickers = 1;
             p.e.ai().farmerLastPair = 10;
             exchanges(p, kLandlord, kDuelPairs, 1);
         },
         {12, 12}},
        {"a farmer, 1 exchange and 1 top play, no landlord pair: the lowest", kAfterFarmer, 0,
         [](RolePosition& p) {
             pairs(p, kAfterFarmer, {3, 9});
             exchanges(p, kAfterFarmer, kDuelPairs, 1);
             topPlays(p, kAfterFarmer, kDuelPairs, 1);
         },
         {3, 3}},
        {"a farmer, the same with the landlord's pair known: the second", kAfterFarmer, 0,
         [](RolePosition& p) {
             pairs(p, kAfterFarmer, {3, 9});
             // As with the singles, it matters that the landlord's pair is known: without it the
             // 3s are led, with it the 9s.
             p.e.ai().landlordLastPair = 5;
             exchanges(p, kAfterFarmer, kDuelPairs, 1);
             topPlays(p, kAfterFarmer, kDuelPairs, 1);
         },
         {9, 9}},
        {"landlord, 1 exchange and 1 top play, caution flag 1: the lowest", kLandlord, 0,
         [](RolePosition& p) {
             pairs(p, kLandlord, {3, 9});
             p.e.ai().landlordCautionFlag = 1;
             exchanges(p, kLandlord, kDuelPairs, 1);
             topPlays(p, kLandlord, kDuelPairs, 1);
         },
         {3, 3}},
        {"landlord, the same, caution flag 0: the second", kLandlord, 0,
         [](RolePosition& p) {
             // No caution flag is set here; the row relies on the 0 that the runner writes before
             // the setup. With 1, as in the row above, the lowest pair is led.
             pairs(p, kLandlord, {3, 9});
             exchanges(p, kLandlord, kDuelPairs, 1);
             topPlays(p, kLandlord, kDuelPairs, 1);
         },
         {9, 9}},
        {"one play: the lowest pair", kLandlord, 1,
         [](RolePosition& p) {
             pairs(p, kLandlord, {3});
             p.e.ai().farmerLastPair = 10;
         },
         {3, 3}},
        {"landlord: the lowest below the farmers' pair, the second Q: the second", kLandlord, 1,
         [](RolePosition& p) {
             pairs(p, kLandlord, {4, 12});
             singles(p, kLandlord, {3});
             p.e.ai().farmerLastPair = 10;
         },
         {12, 12}},
        {"landlord: ... the second J, a single held: nothing", kLandlord, 1,
         [](RolePosition& p) {
             // 11 would beat the farmers' 10 but is one rank short of Q, and a single is still
             // held, so the forced pass refuses. The row above has 12 with the same single and
             // leads it.
             pairs(p, kLandlord, {4, 11});
             singles(p, kLandlord, {3});
             p.e.ai().farmerLastPair = 10;
         },
         {}},
        {"landlord: the lowest reaches theirs, no farmer at 2 cards: the lowest", kLandlord, 1,
         [](RolePosition& p) {
             pairs(p, kLandlord, {10, 13});
             singles(p, kLandlord, {3});
             // Neither farmer's card count is set, so this row also depends on the reset not
             // leaving either of them at two. The next row puts the before-farmer at two and the
             // same pairs are refused.
             p.e.ai().farmerLastPair = 10;
         },
         {10, 10}},
        {"landlord: a farmer at 2 cards, below Q, a single, quiet singles: nothing", kLandlord, 1,
         [](RolePosition& p) {
             pairs(p, kLandlord, {10, 13});
             singles(p, kLandlord, {3});
             p.e.ai().farmerLastPair = 10;
             // Either farmer can be the one at two cards: this table uses the before-farmer's
             // count, the near-control table the after-farmer's.
             p.e.ai().beforeLandlordCardCount = 2;
         },
         {}},
        {"landlord: ... single exchanges with a top play: nothing", kLandlord, 1,
         [](RolePosition& p) {
             pairs(p, kLandlord, {10, 13});
             singles(p, kLandlord, {3});
             p.e.ai().farmerLastPair = 10;
             p.e.ai().beforeLandlordCardCount = 2;
             exchanges(p, kLandlord, kDuelSingles, 1);
             // The top play answers the single exchange, and the refusal stands as it does for
             // quiet singles. Without it, in the next row, the landlord leads the second pair, the
             // 13s.
             topPlays(p, kLandlord, kDuelSingles, 1);
         },
         {}},
        {"landlord: ... single exchanges without top plays: the second pair", kLandlord, 1,
         [](RolePosition& p) {
             pairs(p, kLandlord, {10, 13});
             singles(p, kLandlord, {3});
             p.e.ai().farmerLastPair = 10;
             p.e.ai().beforeLandlordCardCount = 2;
             exchanges(p, kLandlord, kDuelSingles, 1);
         },
         {13, 13}},
        {"landlord: a farmer at 2 cards, the lowest Q: the lowest", kLandlord, 1,
         [](RolePosition& p) {
             // At Q the lowest pair is high enough to go out even against a farmer at two cards,
             // so the second pair is not needed.
             pairs(p, kLandlord, {12, 13});
             singles(p, kLandlord, {3});
             p.e.ai().farmerLastPair = 10;
             p.e.ai().beforeLandlordCardCount = 2;
         },
         {12, 12}},
        {"after-farmer: below the landlord's pair, a single not above it", kAfterFarmer, 1,
         [](RolePosition& p) {
             pairs(p, kAfterFarmer, {5, 13});
             singles(p, kAfterFarmer, {8});
             p.e.ai().landlordLastPair = 8;
         },
         {8}},
        {"after-farmer: reaching it: the pair", kAfterFarmer, 1,
         [](RolePosition& p) {
             pairs(p, kAfterFarmer, {8, 13});
             singles(p, kAfterFarmer, {3});
             p.e.ai().landlordLastPair = 8;
         },
         {8, 8}},
        {"before-farmer: its top single's pair, both singles below the landlord's card: the pair", kBeforeFarmer,
         1,
         [](RolePosition& p) {
             pairs(p, kBeforeFarmer, {9, 13});
             singles(p, kBeforeFarmer, {3, 5});
             // The lowest pair has the same rank as the before-farmer's top single, which brings
             // the singles into the decision. Here 3 and 5 are both below the landlord's 6, so
             // they offer nothing better and the pair is led.
             p.e.ai().beforeLandlordTopSingle = 9;
             p.e.ai().landlordTopSingle = 6;
         },
         {9, 9}},
        {"before-farmer: ... the partner at 1 card with its top single: the single reaching the card",
         kBeforeFarmer, 1,
         [](RolePosition& p) {
             pairs(p, kBeforeFarmer, {9, 13});
             singles(p, kBeforeFarmer, {3, 7});
             p.e.ai().beforeLandlordTopSingle = 9;
             p.e.ai().landlordTopSingle = 6;
             // The partner down to one card and holding its top single is what permits a single
             // here: the 7 reaches the landlord's 6 and the 3 does not. Without these two fields
             // the careful pass refuses and the forced pass leads the 9s.
             p.e.ai().afterLandlordCardCount = 1;
             p.e.ai().afterLandlordTopSingle = 14;
         },
         {7}},
        {"before-farmer: ... the lowest single reaching the card", kBeforeFarmer, 1,
         [](RolePosition& p) {
             pairs(p, kBeforeFarmer, {9, 13});
             singles(p, kBeforeFarmer, {6, 7});
             // Both singles reach the landlord's 6, and the lower one is taken.
             p.e.ai().beforeLandlordTopSingle = 9;
             p.e.ai().landlordTopSingle = 6;
             p.e.ai().afterLandlordCardCount = 1;
             p.e.ai().afterLandlordTopSingle = 14;
         },
         {6}},
        {"before-farmer: ... otherwise careful: nothing", kBeforeFarmer, 0,
         [](RolePosition& p) {
             pairs(p, kBeforeFarmer, {9, 13});
             singles(p, kBeforeFarmer, {3, 7});
             p.e.ai().beforeLandlordTopSingle = 9;
             p.e.ai().landlordTopSingle = 6;
         },
         {}},
        {"before-farmer: ... otherwise forced: the pair", kBeforeFarmer, 1,
         [](RolePosition& p) {
             pairs(p, kBeforeFarmer, {9, 13});
             singles(p, kBeforeFarmer, {3, 7});
             p.e.ai().beforeLandlordTopSingle = 9;
             p.e.ai().landlordTopSingle = 6;
         },
         {9, 9}},
        {"before-farmer: the pair not its top single's rank: the pair", kBeforeFarmer, 0,
         [](RolePosition& p) {
             pairs(p, kBeforeFarmer, {9, 13});
             singles(p, kBeforeFarmer, {3, 7});
             // The top single is now 10 and no longer matches the pair of 9s, so the singles are
             // not weighed at all and the pair goes out even in the careful pass.
             p.e.ai().beforeLandlordTopSingle = 10;
             p.e.ai().landlordTopSingle = 6;
         },
         {9, 9}},
        {"before-farmer: below the landlord's pair, a single not above it", kBeforeFarmer, 1,
         [](RolePosition& p) {
             pairs(p, kBeforeFarmer, {5, 13});
             singles(p, kBeforeFarmer, {8});
             p.e.ai().landlordLastPair = 8;
         },
         {8}},
        {"before-farmer: below, the single above it: one card of the pair", kBeforeFarmer, 1,
         [](RolePosition& p) {
             pairs(p, kBeforeFarmer, {5, 13});
             // The single 9 is above the landlord's 8 and stays in hand, and one card is taken
             // from the pair of 5s. The other 5 is left behind as a single.
             singles(p, kBeforeFarmer, {9});
             p.e.ai().landlordLastPair = 8;
         },
         {5}},
    };
    runPickRows(*this, rows, leadPairInControl);
}

// The landlord's small leads, reached through landlordLeadSmall. A lowest
// single of 3 makes the lowest single the preferred kind, a lowest pair of 3
// (with no single 3) the pair.
TEST_F(SinglePairPickers, LandlordLeadSmall) {
    // The forced rows come first, grouped by whether singles, pairs or both kinds compete, then
    // the careful ones. Rows about preference hold two singles and two pairs wherever they can,
    // because a lone single or a lone pair is caught by rules of its own before the preference is
    // asked.
    const PickRow rows[] = {
        {"no single and no pair", kLandlord, 1, [](RolePosition& p) { p.plan(kLandlord).append(hr::kTriples, 9); },
         {}},
        // Forced pass, singles first.
        {"forced, singles only, no farmers' card: the lowest", kLandlord, 1,
         [](RolePosition& p) { singles(p, kLandlord, {5, 9}); }, {5}},
        {"forced, 2 singles below the farmers' card and a bomb: the bomb with both", kLandlord, 1,
         [](RolePosition& p) {
             // Two singles lie below the farmers' 10, and the bomb carries both away in one play,
             // leaving the 13. The kickers are written after the four 7s, lowest first.
             singles(p, kLandlord, {3, 4, 13});
             p.plan(kLandlord).append(hr::kBombs, 7);
             p.e.ai().farmerTopSingle = 10;
         },
         {7, 7, 7, 7, 3, 4}},
        {"forced, the same with only the rocket: the rocket alone", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 4, 13});
             // The rocket is appended under the small joker's key, yet both jokers are written. It
             // takes no kickers, so the 3 and the 4 stay in hand.
             p.plan(kLandlord).append(hr::kRocket, kEngineSmallJoker);
             p.e.ai().farmerTopSingle = 10;
         },
         {kEngineSmallJoker, kEngineBigJoker}},
        {"forced, 2 singles below, no bomb: the second", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 4, 13});
             p.e.ai().farmerTopSingle = 10;
         },
         {4}},
        {"forced, one pair, quiet pairs, the pair below the lowest single: the pair", kLandlord, 1,
         [](RolePosition& p) {
             // One pair, no pair exchanges, and the 5s rank below the lowest single, so the pair
             // goes first. No farmers' pair is set for it to reach.
             singles(p, kLandlord, {9, 13});
             pairs(p, kLandlord, {5});
             p.e.ai().farmerTopSingle = 10;
         },
         {5, 5}},
        {"forced, one pair with exchanges, the after-farmer at 1 card: the pair", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {9, 13});
             pairs(p, kLandlord, {5});
             exchanges(p, kLandlord, kDuelPairs, 1);
             p.e.ai().farmerTopSingle = 10;
             // Pair exchanges would normally turn the lead to the second single, as the next row
             // shows with the 13. The after-farmer being at one card brings the pair back.
             p.e.ai().afterLandlordCardCount = 1;
         },
         {5, 5}},
        {"forced, one pair with exchanges, no farmer at 1 card: the second single", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {9, 13});
             pairs(p, kLandlord, {5});
             exchanges(p, kLandlord, kDuelPairs, 1);
             p.e.ai().farmerTopSingle = 10;
         },
         {13}},
        {"forced, the lowest single an A reaching the farmers' card: the lowest", kLandlord, 1,
         [](RolePosition& p) {
             // The lowest single goes out from A (14) upward: here 14 is led, while in the next
             // row a K (13) also reaches the farmers' 10 but gives way to the second single. The
             // near-control picker draws this line at Q.
             singles(p, kLandlord, {14, 15});
             p.e.ai().farmerTopSingle = 10;
         },
         {14}},
        {"forced, the lowest single a K reaching it: the second", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {13, 15});
             p.e.ai().farmerTopSingle = 10;
         },
         {15}},
        // Forced pass, pairs first.
        {"forced, one single and 2 pairs, the lowest reaching the farmers' pair: the pair", kLandlord, 1,
         [](RolePosition& p) {
             // The one single does not compete: the lowest of the two pairs equals the farmers' 9
             // and is led.
             singles(p, kLandlord, {4});
             pairs(p, kLandlord, {9, 13});
             p.e.ai().farmerLastPair = 9;
         },
         {9, 9}},
        {"forced, a farmer at 2 cards, the lowest pair Q: the pair", kLandlord, 1,
         [](RolePosition& p) {
             pairs(p, kLandlord, {12, 13});
             p.e.ai().beforeLandlordCardCount = 2;
             p.e.ai().farmerLastPair = 9;
         },
         {12, 12}},
        {"forced, pairs only below the farmers' pair and their card: the second pair", kLandlord, 1,
         [](RolePosition& p) {
             pairs(p, kLandlord, {4, 6});
             // 4 and 6 miss both the farmers' pair and their card, so neither leading the lowest
             // pair nor breaking one would reach anything. The second pair is led and the 4s stay.
             p.e.ai().farmerLastPair = 9;
             p.e.ai().farmerTopSingle = 10;
         },
         {6, 6}},
        // Forced pass, lowest by preference.
        {"single preferred, no farmers' card: the lowest single", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 9});
             pairs(p, kLandlord, {5, 6});
         },
         {3}},
        {"single preferred, the second below the farmers' card: the lowest pair", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 9});
             pairs(p, kLandlord, {5, 6});
             // The second single, 9, misses the farmers' 10, so the lowest pair is led. It is not
             // tested against that card itself: 5 is below it too.
             p.e.ai().farmerTopSingle = 10;
         },
         {5, 5}},
        {"single preferred, the second reaches it, the pair does not: the second", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 11});
             pairs(p, kLandlord, {5, 6});
             // 11 reaches the farmers' 10 and the pair of 5s does not, so the second single is
             // led. In the rows that follow the pair reaches it as well, and the choice turns on
             // how the two compare.
             p.e.ai().farmerTopSingle = 10;
         },
         {11}},
        {"single preferred, both reach it, the second not above the pair: one card of the pair", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 11});
             pairs(p, kLandlord, {12, 13});
             p.e.ai().farmerTopSingle = 10;
         },
         {12}},
        {"single preferred, both reach it, the second the pair's rank: one card of the pair", kLandlord, 1,
         [](RolePosition& p) {
             // A tie counts as not above the pair, so a pair of 12s is broken even though a 12 is
             // held as a single. One rank more, as in the next row, and the pair is led whole.
             singles(p, kLandlord, {3, 12});
             pairs(p, kLandlord, {12, 14});
             p.e.ai().farmerTopSingle = 10;
         },
         {12}},
        {"single preferred, both reach it, the second above the pair, quiet pairs: the pair", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 13});
             pairs(p, kLandlord, {12, 14});
             p.e.ai().farmerTopSingle = 10;
         },
         {12, 12}},
        {"single preferred, ... pair exchanges: one card of the pair", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 13});
             pairs(p, kLandlord, {12, 14});
             // The cards are those of the row above. The pair exchange alone changes the lead from
             // the whole pair to one card of it.
             exchanges(p, kLandlord, kDuelPairs, 1);
             p.e.ai().farmerTopSingle = 10;
         },
         {12}},
        {"pair preferred, reaching the farmers' pair, no farmer at 2 cards: the pair", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {5, 9});
             pairs(p, kLandlord, {3, 6});
             p.e.ai().farmerLastPair = 3;
             p.e.ai().farmerTopSingle = 4;
         },
         {3, 3}},
        {"pair preferred, a farmer at 2 cards, the lowest single below the card: the pair", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {5, 9});
             pairs(p, kLandlord, {3, 6});
             p.e.ai().farmerLastPair = 3;
             p.e.ai().farmerTopSingle = 6;
             // With a farmer at two cards the singles are looked at before the pair may go. The
             // lowest, 5, is below the farmers' 6 and offers nothing, so the pair of 3s is led
             // after all.
             p.e.ai().afterLandlordCardCount = 2;
         },
         {3, 3}},
        {"pair preferred, the pair below the card, no second single: the pair", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {5});
             pairs(p, kLandlord, {3});
             p.e.ai().farmerLastPair = 4;
             p.e.ai().farmerTopSingle = 5;
         },
         {3, 3}},
        {"pair preferred, the pair below the card, both singles reach it: the lowest single", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {5, 9});
             pairs(p, kLandlord, {3, 6});
             p.e.ai().farmerLastPair = 4;
             // The pair misses both the farmers' pair (3 against 4) and their card (3 against 5),
             // while both singles reach the card, so the lower of them is led. The row above lacks
             // the second single and leads the pair.
             p.e.ai().farmerTopSingle = 5;
         },
         {5}},
        {"pair preferred, the pair reaches the card, single exchanges: the lowest single", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {5, 9});
             pairs(p, kLandlord, {3, 6});
             exchanges(p, kLandlord, kDuelSingles, 1);
             p.e.ai().farmerLastPair = 4;
             // The farmers' card is now 3, so a card from the pair would reach it. The single
             // exchange decides for the lowest single; with quiet singles, in the next row, the
             // pair is broken.
             p.e.ai().farmerTopSingle = 3;
         },
         {5}},
        {"pair preferred, the pair reaches the card, quiet singles: one card of the pair", kLandlord, 1,
         [](RolePosition& p) {
             singles(p, kLandlord, {5, 9});
             pairs(p, kLandlord, {3, 6});
             p.e.ai().farmerLastPair = 4;
             p.e.ai().farmerTopSingle = 3;
         },
         {3}},
        {"pair preferred, ... single exchanges but the lowest single a 2: one card of the pair", kLandlord, 1,
         [](RolePosition& p) {
             // Single exchanges point to the lowest single, but a 2 (15) is too high to spend that
             // way, so one 3 is taken from the pair.
             singles(p, kLandlord, {15, 16});
             pairs(p, kLandlord, {3, 6});
             exchanges(p, kLandlord, kDuelSingles, 1);
             p.e.ai().farmerLastPair = 4;
             p.e.ai().farmerTopSingle = 3;
         },
         {3}},
        // Careful pass.
        {"careful, one single only: nothing", kLandlord, 0, [](RolePosition& p) { singles(p, kLandlord, {5}); }, {}},
        {"careful, 2 singles and a triple: nothing", kLandlord, 0,
         [](RolePosition& p) {
             singles(p, kLandlord, {5, 9});
             // The triple is what makes the careful pass refuse: two rows further down the same
             // singles on their own lead the 5.
             p.plan(kLandlord).append(hr::kTriples, 12);
         },
         {}},
        {"careful, singles only, the farmers' card known: nothing", kLandlord, 0,
         [](RolePosition& p) {
             singles(p, kLandlord, {5, 9});
             // 5 would reach the farmers' 4, but with singles only it is enough that the card is
             // known for the careful pass to decline.
             p.e.ai().farmerTopSingle = 4;
         },
         {}},
        {"careful, 2 singles only: the lowest", kLandlord, 0, [](RolePosition& p) { singles(p, kLandlord, {5, 9}); },
         {5}},
        {"careful, one pair, one single and a triple: nothing", kLandlord, 0,
         [](RolePosition& p) {
             singles(p, kLandlord, {5});
             pairs(p, kLandlord, {6});
             p.plan(kLandlord).append(hr::kTriples, 12);
         },
         {}},
        {"careful, one pair with a 3-pair line and pair exchanges, reaching the farmers' pair: the pair", kLandlord,
         0,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 9});
             pairs(p, kLandlord, {8});
             // The 3-pair line and the pair exchange let a lone pair be led carefully when it
             // reaches the farmers' pair, 8 against 8. It goes even though the single 3 would be
             // the preferred kind.
             p.plan(kLandlord).append(hr::kPairLine3, 13);
             exchanges(p, kLandlord, kDuelPairs, 1);
             p.e.ai().farmerLastPair = 8;
         },
         {8, 8}},
        {"careful, one pair, ... below the farmers' pair: lowest by preference", kLandlord, 0,
         [](RolePosition& p) {
             singles(p, kLandlord, {3, 9});
             pairs(p, kLandlord, {7});
             p.plan(kLandlord).append(hr::kPairLine3, 13);
             exchanges(p, kLandlord, kDuelPairs, 1);
             // At 7 the pair misses the farmers' 8 and the choice falls back to preference. The
             // lowest single is a 3, so that single is led.
             p.e.ai().farmerLastPair = 8;
         },
         {3}},
        {"careful, one single and 2 pairs, reaching the farmers' pair: the pair", kLandlord, 0,
         [](RolePosition& p) {
             singles(p, kLandlord, {4});
             pairs(p, kLandlord, {9, 13});
             p.e.ai().farmerLastPair = 9;
         },
         {9, 9}},
        {"careful, one single below the pair and reaching the card: the single", kLandlord, 0,
         [](RolePosition& p) {
             singles(p, kLandlord, {6});
             pairs(p, kLandlord, {9, 13});
             p.e.ai().farmerLastPair = 10;
             // The pair of 9s misses the farmers' 10. The single ranks below the pair and equals
             // the farmers' card, so it is led; at 5, in the next row, it reaches nothing and the
             // pass refuses.
             p.e.ai().farmerTopSingle = 6;
         },
         {6}},
        {"careful, one single below the pair and the card: nothing", kLandlord, 0,
         [](RolePosition& p) {
             singles(p, kLandlord, {5});
             pairs(p, kLandlord, {9, 13});
             p.e.ai().farmerLastPair = 10;
             p.e.ai().farmerTopSingle = 6;
         },
         {}},
        {"careful, one single above the pair, the pair reaching the card: one card of the pair", kLandlord, 0,
         [](RolePosition& p) {
             singles(p, kLandlord, {11});
             pairs(p, kLandlord, {9, 13});
             p.e.ai().farmerLastPair = 10;
             // The single 11 ranks above the pair and is kept. One 9 reaches the farmers' card and
             // is broken off; when that card is 10, in the next row, the careful pass gives up
             // instead.
             p.e.ai().farmerTopSingle = 9;
         },
         {9}},
        {"careful, one single above the pair, the pair below the card: nothing", kLandlord, 0,
         [](RolePosition& p) {
             singles(p, kLandlord, {11});
             pairs(p, kLandlord, {9, 13});
             p.e.ai().farmerLastPair = 10;
             p.e.ai().farmerTopSingle = 10;
         },
         {}},
        {"careful, 2 pairs and a triple, no single: nothing", kLandlord, 0,
         [](RolePosition& p) {
             pairs(p, kLandlord, {9, 13});
             p.plan(kLandlord).append(hr::kTriples, 12);
         },
         {}},
        {"careful, pairs only, a farmer at 2 cards, reaching their pair: the pair", kLandlord, 0,
         [](RolePosition& p) {
             pairs(p, kLandlord, {9, 13});
             p.e.ai().farmerLastPair = 9;
             p.e.ai().afterLandlordCardCount = 2;
         },
         {9, 9}},
        {"careful, pairs only below their pair, reaching their card: one card", kLandlord, 0,
         [](RolePosition& p) {
             pairs(p, kLandlord, {8, 13});
             p.e.ai().farmerLastPair = 9;
             // 8 misses the farmers' pair of 9s but equals their card, so one 8 is led and the
             // picker returns true. The forced pass on these same cards, checked after the table,
             // writes the same key and returns false.
             p.e.ai().farmerTopSingle = 8;
         },
         {8}},
        {"careful, pairs only below both: nothing", kLandlord, 0,
         [](RolePosition& p) {
             pairs(p, kLandlord, {7, 13});
             p.e.ai().farmerLastPair = 9;
             p.e.ai().farmerTopSingle = 8;
         },
         {}},
    };
    // landlordLeadSmall takes no role, so the lambda gives it the three-argument shape the runner
    // calls and drops the role.
    runPickRows(*this, rows, [](RuleEngineState& e, int, int pass) { return landlordLeadSmall(e, pass); });

    // Pairs only, none reaching the farmers' pair and the lowest reaching
    // their card: one card is written, and the picker reports nothing.
    reset();
    // The runner would demand a true return for a non-empty lead, so this position is set up
    // directly on the fixture. The reset before it clears away what the last row of the table left
    // behind.
    pairs(*this, kLandlord, {8, 13});
    e.ai().farmerLastPair = 9;
    e.ai().farmerTopSingle = 8;
    EXPECT_FALSE(landlordLeadSmall(e, 1));
    EXPECT_EQ(written(), Keys{8});
}

// The after-farmer's small leads, reached through afterFarmerLeadSmall; the
// partner's plan is empty unless a row says otherwise. As for the landlord, a
// lowest single of 3 makes the single the preferred kind, a pair of 3 the pair.
TEST_F(SinglePairPickers, AfterFarmerLeadSmall) {
    // The landlord is the opponent throughout: pairs are measured against landlordLastPair and
    // singles against landlordTopSingle. The first rows show a safe single overriding the careful
    // rules, and rows that expect those rules to apply are built so that they end in a refusal,
    // which keeps the two outcomes apart.
    const PickRow rows[] = {
        {"no single and no pair", kAfterFarmer, 1,
         [](RolePosition& p) { p.plan(kAfterFarmer).append(hr::kTriples, 9); }, {}},
        {"a safe single somewhere, no landlord card: the lowest of 2 singles", kAfterFarmer, 0,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {5, 9});
             p.e.ai().beforeFarmerSafeSingles[0] = 1;
         },
         {5}},
        {"the same with the landlord's card known: the careful rules", kAfterFarmer, 0,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {5, 9});
             // The triple gives the careful rules something to refuse. Without it they would lead
             // the lowest of two singles, the same 5 the safe single rule gives, and the row could
             // not tell which rule had decided.
             p.plan(kAfterFarmer).append(hr::kTriples, 12);
             p.e.ai().beforeFarmerSafeSingles[0] = 1;
             p.e.ai().landlordTopSingle = 14;
         },
         {}},
        {"the same with the landlord holding the top single: the careful rules", kAfterFarmer, 0,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {5, 9});
             p.plan(kAfterFarmer).append(hr::kTriples, 12);
             p.e.ai().afterFarmerSafeSingles[0] = 1;
             // Here the safe single is the after-farmer's own and no landlord card is set, so it
             // is the landlord's top single that sends the decision back to the careful rules.
             p.e.ai().landlordHoldsTopSingle = 15;
         },
         {}},
        {"the landlord near control with safe pairs, its own safe single, a pair: one card of it", kAfterFarmer, 0,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {9});
             pairs(p, kAfterFarmer, {6});
             p.plan(kAfterFarmer).append(hr::kTriples, 12);
             // This is the one setting that the next row leaves out. With it a card is broken from
             // the pair of 6s; without it the same hand falls to the careful rules, where one
             // pair, one single and a triple lead nothing.
             p.e.ai().landlordOutlook[1] = 0x40;
             p.e.ai().landlordSafePairs[0] = 1;
             p.e.ai().afterFarmerSafeSingles[0] = 1;
             p.e.ai().landlordTopSingle = 14;
         },
         {6}},
        {"... the landlord open: the careful rules", kAfterFarmer, 0,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {9});
             pairs(p, kAfterFarmer, {6});
             p.plan(kAfterFarmer).append(hr::kTriples, 12);
             p.e.ai().landlordSafePairs[0] = 1;
             p.e.ai().afterFarmerSafeSingles[0] = 1;
             p.e.ai().landlordTopSingle = 14;
         },
         {}},
        {"careful, one pair, one single and a triple: nothing", kAfterFarmer, 0,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {9});
             pairs(p, kAfterFarmer, {6});
             p.plan(kAfterFarmer).append(hr::kTriples, 12);
         },
         {}},
        {"careful, one pair and one single without a triple: lowest by preference", kAfterFarmer, 0,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {9});
             // No triple this time, so the lowest by preference is led: the pair is a 3 and no
             // single is, which makes the pair the preferred kind. With no landlord's pair set, it
             // goes out whole.
             pairs(p, kAfterFarmer, {3});
         },
         {3, 3}},
        {"careful, one single only: nothing", kAfterFarmer, 0, [](RolePosition& p) { singles(p, kAfterFarmer, {9}); },
         {}},
        {"careful, 2 singles and a triple: nothing", kAfterFarmer, 0,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {5, 9});
             p.plan(kAfterFarmer).append(hr::kTriples, 12);
         },
         {}},
        {"careful, 2 singles only: the lowest", kAfterFarmer, 0,
         [](RolePosition& p) { singles(p, kAfterFarmer, {5, 9}); }, {5}},
        {"careful, one pair only: nothing", kAfterFarmer, 0, [](RolePosition& p) { pairs(p, kAfterFarmer, {9}); },
         {}},
        {"careful, 2 pairs and a triple: nothing", kAfterFarmer, 0,
         [](RolePosition& p) {
             pairs(p, kAfterFarmer, {5, 9});
             p.plan(kAfterFarmer).append(hr::kTriples, 12);
         },
         {}},
        {"careful, 2 pairs reaching the landlord's pair: the pair", kAfterFarmer, 0,
         [](RolePosition& p) {
             pairs(p, kAfterFarmer, {8, 9});
             // The 8s equal the landlord's pair and go out whole. In the next row 7s fall short,
             // and one card is led where the triple would have meant a refusal.
             p.e.ai().landlordLastPair = 8;
         },
         {8, 8}},
        {"careful, 2 pairs below it: one card", kAfterFarmer, 0,
         [](RolePosition& p) {
             pairs(p, kAfterFarmer, {7, 9});
             p.e.ai().landlordLastPair = 8;
         },
         {7}},
        {"forced, one pair only, below the landlord's pair: one card", kAfterFarmer, 1,
         [](RolePosition& p) {
             // The careful pass leads nothing from a lone pair. The forced pass does, but since 7
             // is below the landlord's 8 it breaks the pair.
             pairs(p, kAfterFarmer, {7});
             p.e.ai().landlordLastPair = 8;
         },
         {7}},
        {"forced, singles only, no landlord card: the lowest", kAfterFarmer, 1,
         [](RolePosition& p) { singles(p, kAfterFarmer, {5, 9}); }, {5}},
        {"forced, singles only, the lowest reaches the landlord's card", kAfterFarmer, 1,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {9, 12});
             p.e.ai().landlordTopSingle = 9;
         },
         {9}},
        {"forced, singles only, the second reaches it", kAfterFarmer, 1,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {5, 9});
             p.e.ai().landlordTopSingle = 9;
         },
         {9}},
        {"forced, singles only, none reaches it: the lowest", kAfterFarmer, 1,
         [](RolePosition& p) {
             // Neither single reaches the landlord's 9, and the after-farmer leads the lowest. The
             // landlord in the same spot leads its second: 4 from {3, 4, 13} against a 10.
             singles(p, kAfterFarmer, {5, 8});
             p.e.ai().landlordTopSingle = 9;
         },
         {5}},
        // The lowest by preference (forced, singles and pairs).
        {"single preferred, reaching the landlord's card: the single", kAfterFarmer, 1,
         [](RolePosition& p) {
             // No landlord card is set, so there is nothing for the 3 to fall short of and the
             // preferred single is led straight away.
             singles(p, kAfterFarmer, {3, 9});
             pairs(p, kAfterFarmer, {5});
         },
         {3}},
        {"single preferred, below the card, the second and the pair reach it, second not above: one card",
         kAfterFarmer, 1,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {3, 9});
             pairs(p, kAfterFarmer, {10});
             // The 3 is below 8, while the 9 and the pair of 10s both reach it. The second single
             // is not above the pair, so one 10 is led and the 9 is kept.
             p.e.ai().landlordTopSingle = 8;
         },
         {10}},
        {"single preferred, ... the second above the pair, quiet pairs: the pair", kAfterFarmer, 1,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {3, 11});
             pairs(p, kAfterFarmer, {10});
             p.e.ai().landlordTopSingle = 8;
         },
         {10, 10}},
        {"single preferred, ... the second above the pair, pair exchanges: one card", kAfterFarmer, 1,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {3, 11});
             pairs(p, kAfterFarmer, {10});
             // With the second single above the pair, quiet pairs let the 10s go whole, as in the
             // row above. The exchange changes that to one card.
             exchanges(p, kAfterFarmer, kDuelPairs, 1);
             p.e.ai().landlordTopSingle = 8;
         },
         {10}},
        {"single preferred, below the card, the second below too: the pair", kAfterFarmer, 1,
         [](RolePosition& p) {
             // Both singles miss the landlord's 8, so the pair is led whole, with no comparison
             // between the second single and the pair.
             singles(p, kAfterFarmer, {3, 7});
             pairs(p, kAfterFarmer, {10});
             p.e.ai().landlordTopSingle = 8;
         },
         {10, 10}},
        {"pair preferred, reaching the landlord's pair: the pair", kAfterFarmer, 1,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {5});
             pairs(p, kAfterFarmer, {3});
             p.e.ai().landlordLastPair = 3;
         },
         {3, 3}},
        {"pair preferred, below it, quiet singles: one card of the pair", kAfterFarmer, 1,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {5});
             pairs(p, kAfterFarmer, {3});
             // The 3s fall short of the landlord's 4s. Singles are quiet, so one card is taken
             // from the pair; the next row adds a single exchange and the 5 is led instead.
             p.e.ai().landlordLastPair = 4;
         },
         {3}},
        {"pair preferred, below it, single exchanges: the single", kAfterFarmer, 1,
         [](RolePosition& p) {
             singles(p, kAfterFarmer, {5});
             pairs(p, kAfterFarmer, {3});
             exchanges(p, kAfterFarmer, kDuelSingles, 1);
             p.e.ai().landlordLastPair = 4;
         },
         {5}},
        {"pair preferred, below it, single exchanges, the single a 2: one card of the pair", kAfterFarmer, 1,
         [](RolePosition& p) {
             // As for the landlord, a 2 (15) is not spent on a single exchange: the pair of 3s is
             // broken even though the exchange favours the single.
             singles(p, kAfterFarmer, {15});
             pairs(p, kAfterFarmer, {3});
             exchanges(p, kAfterFarmer, kDuelSingles, 1);
             p.e.ai().landlordLastPair = 4;
         },
         {3}},
    };
    // afterFarmerLeadSmall has its role built in, so the lambda passes on state and pass and
    // ignores the row's role.
    runPickRows(*this, rows, [](RuleEngineState& e, int, int pass) { return afterFarmerLeadSmall(e, pass); });
}

}  // namespace
