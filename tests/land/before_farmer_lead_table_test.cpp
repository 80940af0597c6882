// The before-farmer's small lead, one row per step: the position that reaches
// the step (and the one just short of it) and the keys led, none when the
// routine refuses. Then its key-led picker and the farmers' target key.
#include "LeadPickers.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gameai;
using enginetest::RolePosition;
using enginetest::plan::singles;
using enginetest::plan::pairs;
using enginetest::plan::triples;
using enginetest::plan::duelOf;
using enginetest::plan::exchanges;

namespace {

using Keys = std::vector<uint8_t>;
using BeforeFarmerLead = RolePosition;

// One table row for either routine. An empty lead list means that the routine must both return
// false and write no card.
struct LeadRow {
    const char* rule;
    int arg;  // the pass flag, or the key of the key-led picker
    enginetest::Setup setup;
    // A whole pair appears as its key twice and a card split from a pair as its key once, so 8, 8
    // and 8 are different leads.
    Keys leads;  // empty: nothing led
};

// Tops are written on each call, so a row that gives exchanges alone also puts tops back to 0.
// Inside the body the parameter hides the helper function that is also called exchanges.
void totals(RolePosition& p, int role, uint8_t exchanges, uint8_t tops = 0) {
    duelOf(p, role)[0] = exchanges;
    duelOf(p, role)[1] = tops;
}
// The other three bytes are zeroed too, so the random draw depends on b0 alone. The lead-above
// rows get a draw below 2 from 0 and a draw of 2 from 1.
void setRegister(RolePosition& p, uint8_t b0) {
    p.e.ai().randomRegister[0] = b0;
    p.e.ai().randomRegister[1] = p.e.ai().randomRegister[2] = p.e.ai().randomRegister[3] = 0;
}

// A position where no step of the careful pass leads: the before-farmer's own
// duel totals are too many for a safe low lead and too few against its
// partner's for a feed; the landlord holds a single 5 and a pair of 2s, and
// fewer than 12 cards (no random low lead); its last pair is known.
void base(RolePosition& p) {
    AIObject& ai = p.e.ai();
    // One card short of the 12 that the random low lead needs. Rows that want that lead raise it.
    ai.landlordCardCount = 11;
    // Four is the first total that is not below 4. Against the partner's 10 the feed fails as
    // well, since 4 less 0 tops plus 2 is 6.
    totals(p, kBeforeFarmer, 4);
    totals(p, kAfterFarmer, 10);
    // This 5 is the target in many later rows, which is why they expect a lead of 6 or 7 and pass
    // over a 3 or 4.
    singles(p, kLandlord, {5});
    // Keeps the landlord from counting as having no pairs, which would open a step of its own.
    // Rows for that step clear the plan first.
    pairs(p, kLandlord, {15});
    // Nonzero means known. With 0 the careful pass would reach the pair feed.
    ai.landlordLastPair = 3;
    setRegister(p, 0);
}

// N is deduced from the array, so a table can grow without a count to maintain. The pick argument
// lets one runner serve both the small lead and the lead above a key.
template <typename Pick, size_t N>
void runRows(RolePosition& p, const LeadRow (&rows)[N], Pick pick) {
    for (const LeadRow& row : rows) {
        // The order matters: reset drops what the previous row wrote, base fills in the quiet
        // position, and the row's setup then overrides parts of it. Setup before base would have
        // its values overwritten.
        p.reset();
        base(p);
        row.setup(p);
        const bool led = pick(p.e, row.arg);
        // The return value and the written cards are checked separately, so a refusal that still
        // wrote cards fails, and so does a success that wrote none.
        EXPECT_EQ(led, !row.leads.empty()) << row.rule;
        EXPECT_EQ(p.written(), row.leads) << row.rule;
    }
}

constexpr int B = kBeforeFarmer;

// Every row here passes 1. The first group has a known last pair and compares the lowest single
// with it; the later rows set it to 0 and are decided by the lowest pair or, without one, by the
// landlord's known card.
TEST_F(BeforeFarmerLead, SmallLeadForcedPass) {
    const LeadRow rows[] = {
        {"neither single nor pair: nothing", 1, [](RolePosition& p) { triples(p, B, {7}); }, {}},
        {"the lowest single under the landlord's last pair", 1,
         [](RolePosition& p) {
             // 5 is below 8, so the single goes and the pair of 7s stays whole.
             singles(p, B, {5, 9});
             pairs(p, B, {7});
             p.e.ai().landlordLastPair = 8;
         },
         {5}},
        {"... equal to it", 1,
         [](RolePosition& p) {
             // The limit is inclusive: a single of 8 against a last pair of 8 is still led.
             singles(p, B, {8, 9});
             pairs(p, B, {7});
             p.e.ai().landlordLastPair = 8;
         },
         {8}},
        {"the single above it: the lowest pair, as a pair when it reaches it", 1,
         [](RolePosition& p) {
             // The single 9 is past the limit of 8. The pair of 8s reaches the last pair, so both
             // cards are led.
             singles(p, B, {9, 10});
             pairs(p, B, {8});
             p.e.ai().landlordLastPair = 8;
         },
         {8, 8}},
        {"... one card when it is below", 1,
         [](RolePosition& p) {
             // A pair of 7s would not reach 8, so one card is split off it, even though a single 9
             // is there.
             singles(p, B, {9, 10});
             pairs(p, B, {7});
             p.e.ai().landlordLastPair = 8;
         },
         {7}},
        {"the single above it, no pair: on to the careful steps", 1,
         [](RolePosition& p) {
             // With 9 over the limit and no pair to turn to, the forced pass decides nothing and
             // the careful steps take over. Both top singles are nonzero and so known, which gives
             // the highest single, 12, although the landlord's card is 13.
             singles(p, B, {9, 12});
             p.e.ai().landlordLastPair = 8;
             p.e.ai().landlordTopSingle = 13;
             p.e.ai().farmerTopSingle = 1;
         },
         {12}},
        {"no last pair, the lowest pair an ace: the lead above the high target", 1,
         [](RolePosition& p) {
             // An ace pair is not led here. The target is 9, because the landlord's 13 is not
             // below the jack, and the first single above 9 is 10.
             singles(p, B, {10, 12});
             pairs(p, B, {14});
             p.e.ai().landlordLastPair = 0;
             // Removes the 5 and the pair of 2s from the base position, leaving 9 and 13 to choose
             // the target from.
             p.plan(kLandlord).clear();
             singles(p, kLandlord, {9, 13});
         },
         {10}},
        {"... a king: the pair", 1,
         [](RolePosition& p) {
             // The same position with the pair one step lower: 13 is the highest lowest pair that
             // is led whole.
             singles(p, B, {10, 12});
             pairs(p, B, {13});
             p.e.ai().landlordLastPair = 0;
             p.plan(kLandlord).clear();
             singles(p, kLandlord, {9, 13});
         },
         {13, 13}},
        {"no last pair, a low pair", 1,
         [](RolePosition& p) {
             // The pair goes first even though the single 5 is lower.
             singles(p, B, {5, 9});
             pairs(p, B, {7});
             p.e.ai().landlordLastPair = 0;
         },
         {7, 7}},
        {"no pair, the landlord's one card known: the highest single", 1,
         [](RolePosition& p) {
             // The known card is 10, so 12 is led and not the 5, which would lose to it.
             singles(p, B, {5, 12});
             p.e.ai().landlordLastPair = 0;
             p.e.ai().landlordTopSingle = 10;
         },
         {12}},
        {"... the big joker highest: the next", 1,
         [](RolePosition& p) {
             // The big joker is held back while another single exists. The next one down, 12,
             // still beats the landlord's 10.
             singles(p, B, {5, 12, kEngineBigJoker});
             p.e.ai().landlordLastPair = 0;
             p.e.ai().landlordTopSingle = 10;
         },
         {12}},
        {"... the big joker alone", 1,
         [](RolePosition& p) {
             // With nothing else to lead, the joker is no longer held back, so the forced pass
             // still produces a card.
             singles(p, B, {kEngineBigJoker});
             p.e.ai().landlordLastPair = 0;
             p.e.ai().landlordTopSingle = 10;
         },
         {kEngineBigJoker}},
        {"no pair, no one card known: the lead against the landlord", 1,
         [](RolePosition& p) {
             // The landlord's single 8 is the target; 5 does not pass it and 9 does.
             singles(p, B, {5, 9});
             p.e.ai().landlordLastPair = 0;
             p.plan(kLandlord).clear();
             singles(p, kLandlord, {8});
         },
         {9}},
    };
    runRows(*this, rows, [](RuleEngineState& e, int pass) { return beforeFarmerLeadSmall(e, pass); });
}

// Every row here passes 0. Rows follow the order in which the steps are tried, and a title
// starting with dots changes a condition of the position before it. Where a later step would also
// lead, the expected card differs, which shows the step that acted.
TEST_F(BeforeFarmerLead, SmallLeadCarefulSteps) {
    const LeadRow rows[] = {
        {"the base position: nothing", 0,
         [](RolePosition& p) {
             // A single 6 is not enough for the last step, which wants two singles beyond the safe
             // ones, so nothing is led. Several later rows start from this hand.
             singles(p, B, {6});
             pairs(p, B, {9, 12});
         },
         {}},
        // Two hands: a single and a pair.
        {"two hands, the single a 3, no one card known", 0,
         [](RolePosition& p) {
             // The pair of 7s already reaches the base last pair of 3, yet the single is led: the
             // rule for a 3 comes before the comparison of pairs.
             singles(p, B, {3});
             pairs(p, B, {7});
         },
         {3}},
        {"... the landlord's one card a 3", 0,
         [](RolePosition& p) {
             singles(p, B, {3});
             pairs(p, B, {7});
             // An equal card does not beat the lead, so a known 3 leaves the answer unchanged.
             p.e.ai().landlordTopSingle = 3;
         },
         {3}},
        {"... the single a 4: the pair reaching the last pair", 0,
         [](RolePosition& p) {
             // Equality counts as reaching: a pair of 7s against a last pair of 7 is led whole.
             singles(p, B, {4});
             pairs(p, B, {7});
             p.e.ai().landlordLastPair = 7;
         },
         {7, 7}},
        {"... the pair below the last pair: the single", 0,
         [](RolePosition& p) {
             // The last pair is one higher, 8, so the 7s would fall short and the single 4 goes
             // first.
             singles(p, B, {4});
             pairs(p, B, {7});
             p.e.ai().landlordLastPair = 8;
         },
         {4}},
        {"three hands: no two-hand rule", 0,
         [](RolePosition& p) {
             // A second pair makes three hands. The last pair of 8 would otherwise have given the
             // single 4, so the empty result shows the rule was skipped.
             singles(p, B, {4});
             pairs(p, B, {7, 8});
             p.e.ai().landlordLastPair = 8;
         },
         {}},
        {"two hands with a triple: no two-hand rule", 0,
         [](RolePosition& p) {
             // The triple is a third group, so one single and one pair no longer make up the whole
             // hand.
             singles(p, B, {4});
             pairs(p, B, {7});
             triples(p, B, {9});
             p.e.ai().landlordLastPair = 8;
         },
         {}},
        // The landlord's one card known.
        {"one card known, a low pair: the pair", 0,
         [](RolePosition& p) {
             singles(p, B, {5, 6});
             pairs(p, B, {11});
             p.e.ai().landlordTopSingle = 10;
         },
         {11, 11}},
        {"... a queen pair at or above the card: one card", 0,
         [](RolePosition& p) {
             // From a queen pair upward the pair is split when one card is enough: 12 is not below
             // the known 10.
             singles(p, B, {5, 6});
             pairs(p, B, {12});
             p.e.ai().landlordTopSingle = 10;
         },
         {12}},
        {"... a queen pair below the card: the pair", 0,
         [](RolePosition& p) {
             // One card of 12 would lose to the known 13, so the pair is kept together.
             singles(p, B, {5, 6});
             pairs(p, B, {12});
             p.e.ai().landlordTopSingle = 13;
         },
         {12, 12}},
        {"... only a pair of 2s, the farmers' card known: the highest single", 0,
         [](RolePosition& p) {
             // The pair of 2s is not touched. Because the farmers' card is known as well, the
             // highest single is led even though 9 is below the landlord's 10.
             singles(p, B, {5, 9});
             pairs(p, B, {15});
             p.e.ai().landlordTopSingle = 10;
             p.e.ai().farmerTopSingle = 9;
         },
         {9}},
        {"... no pair, the farmers' card unknown: on, and the careful pass refuses", 0,
         [](RolePosition& p) {
             // The farmers' card stays as reset left it, unknown. The highest single, 9, cannot
             // reach 10, so the later lead against the landlord refuses too.
             singles(p, B, {5, 9});
             p.e.ai().landlordTopSingle = 10;
         },
         {}},
        // The landlord without pairs.
        {"landlord without pairs, a pair of 10s", 0,
         [](RolePosition& p) {
             // Clearing the plan removes the base pair of 2s, so the landlord has singles and no
             // pairs. A pair of 10s is the highest that this step leads.
             singles(p, B, {6});
             pairs(p, B, {10, 13});
             p.plan(kLandlord).clear();
             singles(p, kLandlord, {5});
         },
         {10, 10}},
        {"... a pair of jacks: on", 0,
         [](RolePosition& p) {
             // 11 is just past the limit. The remaining lone single does not satisfy the last step
             // either, so nothing is led.
             singles(p, B, {6});
             pairs(p, B, {11, 13});
             p.plan(kLandlord).clear();
             singles(p, kLandlord, {5});
         },
         {}},
        // Safe low leads.
        {"fewer than 4 exchanges, both outlooks open: the safe low lead", 0,
         [](RolePosition& p) {
             // Three exchanges, with neither outlook marked, allow the lowest card, 3, though it
             // is under the landlord's 5.
             singles(p, B, {3, 6});
             pairs(p, B, {9});
             totals(p, B, 3);
         },
         {3}},
        {"... 4 exchanges: on to the lead against the landlord", 0,
         [](RolePosition& p) {
             // The base total of 4 closes the safe lead. The two singles then reach the last step,
             // where 6 is the first card above the landlord's 5.
             singles(p, B, {3, 6});
             pairs(p, B, {9});
         },
         {6}},
        {"... the landlord near control: on", 0,
         [](RolePosition& p) {
             singles(p, B, {3, 6});
             pairs(p, B, {9});
             totals(p, B, 3);
             // This one byte marks the landlord as near control. It alone turns the lead from 3 to
             // 6, since the total is still 3.
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         {6}},
        {"... the partner near control: on", 0,
         [](RolePosition& p) {
             singles(p, B, {3, 6});
             pairs(p, B, {9});
             totals(p, B, 3);
             // The partner's outlook is tested as well as the landlord's; either one marked is
             // enough to rule out the low lead.
             p.e.ai().afterFarmerOutlook[1] = 0x40;
         },
         {6}},
        {"own bomb that the landlord cannot top, landlord open: the safe low lead", 0,
         [](RolePosition& p) {
             // The total stays at 4, so it is the bomb that opens the safe lead. The landlord's 11
             // is in its plan, and that alone does not count as topping the 10.
             singles(p, B, {3, 6});
             pairs(p, B, {9});
             p.plan(B).append(hr::kBombs, 10);
             p.plan(kLandlord).append(hr::kBombs, 11);
         },
         {3}},
        {"... the landlord's bomb tops it: on", 0,
         [](RolePosition& p) {
             singles(p, B, {3, 6});
             pairs(p, B, {9});
             p.plan(B).append(hr::kBombs, 10);
             p.plan(kLandlord).append(hr::kBombs, 11);
             // The bomb is now in the landlord's record 3 as well. This is the entry compared with
             // the own bomb, and 11 over 10 closes the safe lead.
             p.recs(kLandlord)[3]->append(hr::kBombs, 11);
         },
         {6}},
        {"... the landlord near control: on", 0,
         [](RolePosition& p) {
             singles(p, B, {3, 6});
             pairs(p, B, {9});
             p.plan(B).append(hr::kBombs, 10);
             p.plan(kLandlord).append(hr::kBombs, 11);
             // Holding the better bomb is not enough when the landlord is near control; both
             // conditions are needed.
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         {6}},
        // Feeding the partner.
        {"own exchanges less tops plus 2 reach the partner's: the feed", 0,
         [](RolePosition& p) {
             // Own side: 4 less 0 tops plus 2 is 6, which reaches the partner's 6. The feed leads
             // the pair of 9s and not a single.
             singles(p, B, {3, 6});
             pairs(p, B, {9});
             totals(p, kAfterFarmer, 6);
         },
         {9, 9}},
        {"... the partner's one more: on", 0,
         [](RolePosition& p) {
             // 6 does not reach 7, so the feed is skipped and the last step leads over the
             // landlord's 5.
             singles(p, B, {3, 6});
             pairs(p, B, {9});
             totals(p, kAfterFarmer, 7);
         },
         {6}},
        {"... the partner's tops count against it", 0,
         [](RolePosition& p) {
             // The partner's 7 less 1 top is 6, which the own 6 reaches again.
             singles(p, B, {3, 6});
             pairs(p, B, {9});
             totals(p, kAfterFarmer, 7, 1);
         },
         {9, 9}},
        // Leads against the landlord.
        {"the partner holds the top single, the landlord not: against the landlord", 0,
         [](RolePosition& p) {
             // One single is too few for the last step, so the 6 can come from nothing but the
             // partner's top single.
             singles(p, B, {6});
             pairs(p, B, {9, 12});
             p.e.ai().afterLandlordTopSingle = 14;
         },
         {6}},
        {"... the landlord holds it too: on", 0,
         [](RolePosition& p) {
             singles(p, B, {6});
             pairs(p, B, {9, 12});
             p.e.ai().afterLandlordTopSingle = 14;
             // A nonzero value on the landlord's side cancels the partner's advantage, and the
             // quiet hand again leads nothing.
             p.e.ai().landlordHoldsTopSingle = 15;
         },
         {}},
        {"landlord's singles fewer exchanges than its pairs: against the landlord", 0,
         [](RolePosition& p) {
             // One exchange in singles against two in pairs: the comparison is strict, as the next
             // row with two against two shows.
             singles(p, B, {6});
             pairs(p, B, {9, 12});
             exchanges(p, kLandlord, kDuelSingles, 1);
             exchanges(p, kLandlord, kDuelPairs, 2);
         },
         {6}},
        {"... as many: on", 0,
         [](RolePosition& p) {
             singles(p, B, {6});
             pairs(p, B, {9, 12});
             exchanges(p, kLandlord, kDuelSingles, 2);
             exchanges(p, kLandlord, kDuelPairs, 2);
         },
         {}},
        {"lowest pair a king and 4 singles: against the landlord", 0,
         [](RolePosition& p) {
             // Three of the four singles count as safe. That leaves one beyond them, so the last
             // step cannot fire and the lead must come from the king pair with four singles. The 4
             // is passed over because the target is 5.
             singles(p, B, {4, 6, 7, 8});
             pairs(p, B, {13});
             p.e.ai().beforeFarmerSafeSingles[0] = 3;
         },
         {6}},
        {"... a queen: on", 0,
         [](RolePosition& p) {
             // 12 is one below the king needed, and the safe count still blocks the last step.
             singles(p, B, {4, 6, 7, 8});
             pairs(p, B, {12});
             p.e.ai().beforeFarmerSafeSingles[0] = 3;
         },
         {}},
        {"... 3 singles: on", 0,
         [](RolePosition& p) {
             // Three singles miss the count of four. The safe number drops to 2 so that one single
             // is again left beyond it.
             singles(p, B, {4, 6, 7});
             pairs(p, B, {13});
             p.e.ai().beforeFarmerSafeSingles[0] = 2;
         },
         {}},
        {"no last pair known: the pair feed", 0,
         [](RolePosition& p) {
             // The landlord is given pairs of 8 and 15 so that the step for a landlord without
             // pairs stays closed. The feed then answers the 8 with the 9s.
             singles(p, B, {6});
             pairs(p, B, {9, 12});
             p.plan(kLandlord).clear();
             singles(p, kLandlord, {5});
             pairs(p, kLandlord, {8, 15});
             p.e.ai().landlordLastPair = 0;
         },
         {9, 9}},
        // Own top single with few exchanges.
        {"own top single, exchanges less tops below 4, under 5 hands, single exchanges", 0,
         [](RolePosition& p) {
             // 4 less 1 top is 3, below the limit of 4, and one single plus two pairs are three
             // hands. The feed stays closed, as 3 plus 2 is under the partner's 10.
             singles(p, B, {6});
             pairs(p, B, {9, 12});
             totals(p, B, 4, 1);
             exchanges(p, B, kDuelSingles, 1);
             p.e.ai().beforeLandlordTopSingle = 14;
         },
         {6}},
        {"... exchanges less tops 4: on", 0,
         [](RolePosition& p) {
             // Tops stay 0, so the difference is 4 and no longer below the limit.
             singles(p, B, {6});
             pairs(p, B, {9, 12});
             exchanges(p, B, kDuelSingles, 1);
             p.e.ai().beforeLandlordTopSingle = 14;
         },
         {}},
        {"... 5 hands: on", 0,
         [](RolePosition& p) {
             // One single and four pairs make exactly five hands, the first count that is refused.
             singles(p, B, {6});
             pairs(p, B, {9, 10, 11, 12});
             totals(p, B, 4, 1);
             exchanges(p, B, kDuelSingles, 1);
             p.e.ai().beforeLandlordTopSingle = 14;
         },
         {}},
        {"... no single exchanges: on", 0,
         [](RolePosition& p) {
             // The singles' exchange count is left unset here, which closes the step although the
             // totals and the top single qualify.
             singles(p, B, {6});
             pairs(p, B, {9, 12});
             totals(p, B, 4, 1);
             p.e.ai().beforeLandlordTopSingle = 14;
         },
         {}},
        {"... no own top single: on", 0,
         [](RolePosition& p) {
             singles(p, B, {6});
             pairs(p, B, {9, 12});
             totals(p, B, 4, 1);
             exchanges(p, B, kDuelSingles, 1);
         },
         {}},
        // The last step.
        {"two singles beyond the safe ones: against the landlord", 0,
         [](RolePosition& p) {
             // Two singles less 0 safe ones are 2, just enough. The lead is 6, the first above the
             // landlord's 5.
             singles(p, B, {6, 7});
             pairs(p, B, {9});
         },
         {6}},
        {"... one of them safe: nothing", 0,
         [](RolePosition& p) {
             // One safe single leaves 2 less 1, so the last step refuses.
             singles(p, B, {6, 7});
             pairs(p, B, {9});
             p.e.ai().beforeFarmerSafeSingles[0] = 1;
         },
         {}},
    };
    runRows(*this, rows, [](RuleEngineState& e, int pass) { return beforeFarmerLeadSmall(e, pass); });
}

// The 3 is the giveaway in these rows: the safe lead plays it, while a lead against the landlord
// would have to pass its 5.
TEST_F(BeforeFarmerLead, SafeLowLead) {
    // Reached by the careful pass with fewer than 4 exchanges and both
    // outlooks open; a refusal goes on to the later steps.
    const LeadRow rows[] = {
        {"two singles and a pair: the lowest by kicker kind, the 3 single", 0,
         [](RolePosition& p) {
             totals(p, B, 3);
             singles(p, B, {3, 6});
             pairs(p, B, {9});
         },
         {3}},
        {"... the 3 a pair: the pair", 0,
         [](RolePosition& p) {
             // Singles and pairs compete on key. The pair of 3s is lower than the single 5 and is
             // led whole.
             totals(p, B, 3);
             singles(p, B, {5, 6});
             pairs(p, B, {3});
         },
         {3, 3}},
        {"one single, no pair: nothing", 0,
         [](RolePosition& p) {
             // A single hand of one card offers no choice, and it is also too few singles for the
             // last step.
             totals(p, B, 3);
             singles(p, B, {6});
         },
         {}},
        {"two singles, no pair, a triple: nothing, on to the last step", 0,
         [](RolePosition& p) {
             // The triple closes the safe lead. The two singles then satisfy the last step, so 6
             // comes out where the next row, without the triple, gives 3.
             totals(p, B, 3);
             singles(p, B, {3, 6});
             triples(p, B, {9});
         },
         {6}},
        {"two singles, no pair, no triple: the lowest", 0,
         [](RolePosition& p) {
             totals(p, B, 3);
             singles(p, B, {3, 6});
         },
         {3}},
        {"one pair, one single, a triple: nothing", 0,
         [](RolePosition& p) {
             // One single and one pair next to a triple are refused, and one single is too few for
             // the last step to rescue it.
             totals(p, B, 3);
             singles(p, B, {3});
             pairs(p, B, {9});
             triples(p, B, {10});
         },
         {}},
        {"pairs only, two: the lowest pair", 0,
         [](RolePosition& p) {
             // Two pairs are enough without a single. The two rows below show that adding a triple
             // or dropping a pair refuses.
             totals(p, B, 3);
             pairs(p, B, {7, 9});
         },
         {7, 7}},
        {"pairs only, two and a triple: nothing", 0,
         [](RolePosition& p) {
             totals(p, B, 3);
             pairs(p, B, {7, 9});
             triples(p, B, {10});
         },
         {}},
        {"pairs only, one: nothing", 0,
         [](RolePosition& p) {
             totals(p, B, 3);
             pairs(p, B, {7});
         },
         {}},
    };
    runRows(*this, rows, [](RuleEngineState& e, int pass) { return beforeFarmerLeadSmall(e, pass); });
}

// Three or more singles with none marked safe let the hand through to the last step; rows with two
// singles qualify as well.
TEST_F(BeforeFarmerLead, LeadAgainstLandlordAndItsTargetKey) {
    // The careful pass's last step; the landlord holds singles 6 and 11 (or
    // 6 and 10), so the key chosen shows in the lead above it.
    const LeadRow rows[] = {
        {"the landlord's one card, the highest single reaches it", 0,
         [](RolePosition& p) {
             // The highest single is compared with the known card: 12 reaches 11, so it is led
             // directly.
             singles(p, B, {4, 7, 12});
             p.e.ai().landlordTopSingle = 11;
         },
         {12}},
        {"... does not: the careful pass refuses", 0,
         [](RolePosition& p) {
             // 12 is below 13. The careful pass then leads nothing, and does not fall back to a
             // lower card.
             singles(p, B, {4, 7, 12});
             p.e.ai().landlordTopSingle = 13;
         },
         {}},
        {"under 5 hands, landlord 10 cards, own single exchanges: the lowest single", 0,
         [](RolePosition& p) {
             // The landlord's single is the base 5, so a lead above the target would be 7. Getting
             // 4 shows that the lowest single was chosen without a target.
             singles(p, B, {4, 7, 12});
             exchanges(p, B, kDuelSingles, 1);
             p.e.ai().landlordCardCount = 10;
         },
         {4}},
        {"... landlord 9 cards: the lead above the target", 0,
         [](RolePosition& p) {
             // 9 cards is just under the limit of 10. The added 11 becomes the target, since 12
             // beats it, and 12 is led.
             singles(p, B, {4, 7, 12});
             exchanges(p, B, kDuelSingles, 1);
             p.e.ai().landlordCardCount = 9;
             p.plan(kLandlord).append(hr::kSingles, 11);
         },
         {12}},
        {"... 5 hands: the lead above the target", 0,
         [](RolePosition& p) {
             // Three singles and two pairs make five hands, so the lowest-single shortcut is
             // closed even at 10 cards.
             singles(p, B, {4, 7, 12});
             pairs(p, B, {8, 9});
             exchanges(p, B, kDuelSingles, 1);
             p.e.ai().landlordCardCount = 10;
             p.plan(kLandlord).append(hr::kSingles, 11);
         },
         {12}},
        // Target: the landlord's highest single the before-farmer can beat.
        {"its highest single beats it", 0,
         [](RolePosition& p) {
             // With singles 5 and 11 on the landlord's side, the lead tells which was chosen: 11
             // gives 12, while 5 would give 7.
             singles(p, B, {4, 7, 12});
             p.plan(kLandlord).append(hr::kSingles, 11);
         },
         {12}},
        {"its highest a 2: the second highest beats it", 0,
         [](RolePosition& p) {
             // The 2 is not spent as the beater; the next single down, 12, still covers the 11.
             singles(p, B, {4, 7, 12, 15});
             p.plan(kLandlord).append(hr::kSingles, 11);
         },
         {12}},
        {"... the beater fourth from the top: no key", 0,
         [](RolePosition& p) {
             // Counting down from the big joker, 12 comes fourth, too deep to be considered.
             // Without a key the lowest single is led.
             singles(p, B, {4, 7, 12, 15, kEngineSmallJoker, kEngineBigJoker});
             p.plan(kLandlord).append(hr::kSingles, 11);
         },
         {4}},
        {"its highest pair, a jack, beats it", 0,
         [](RolePosition& p) {
             // The jack pair makes 10 the target, and since no single is above 10 one card is
             // split off the pair.
             singles(p, B, {4, 7});
             pairs(p, B, {11});
             p.plan(kLandlord).append(hr::kSingles, 10);
         },
         {11}},
        {"... a queen does not: the lower landlord single", 0,
         [](RolePosition& p) {
             // A queen pair is too high to count as a beater. The target falls back to the
             // landlord's 5, and the first single above it is 7.
             singles(p, B, {4, 7});
             pairs(p, B, {12});
             p.plan(kLandlord).append(hr::kSingles, 10);
         },
         {7}},
        {"... the second highest pair does", 0,
         [](RolePosition& p) {
             // The queens are skipped and the jacks below them are tried, so one high pair does
             // not hide a usable one.
             singles(p, B, {4, 7});
             pairs(p, B, {11, 12});
             p.plan(kLandlord).append(hr::kSingles, 10);
         },
         {11}},
        {"its highest triple, a jack, beats it", 0,
         [](RolePosition& p) {
             // A triple obeys the same jack limit as a pair and is also split for one card.
             singles(p, B, {4, 7});
             triples(p, B, {11});
             p.plan(kLandlord).append(hr::kSingles, 10);
         },
         {11}},
        {"... a queen does not", 0,
         [](RolePosition& p) {
             singles(p, B, {4, 7});
             triples(p, B, {12});
             p.plan(kLandlord).append(hr::kSingles, 10);
         },
         {7}},
        {"the higher of two 3-pair lines beats it", 0,
         [](RolePosition& p) {
             // The lower line is added first, so stopping at the first entry would find 5, which
             // does not beat 10.
             singles(p, B, {4, 7});
             p.plan(B).append(hr::kPairLine3, 5);
             p.plan(B).append(hr::kPairLine3, 12);
             p.plan(kLandlord).append(hr::kSingles, 10);
         },
         {12}},
        {"a straight top beats it", 0,
         [](RolePosition& p) {
             // The second argument is the top of the straight; that card, 12, both beats the 10
             // and is the one led.
             singles(p, B, {4, 7});
             p.plan(B).appendStraight(5, 12);
             p.plan(kLandlord).append(hr::kSingles, 10);
         },
         {12}},
    };
    runRows(*this, rows, [](RuleEngineState& e, int pass) { return beforeFarmerLeadSmall(e, pass); });
}

// One safe single is set where the hand has two, so the last step stays closed and a refused feed
// really ends with nothing led.
TEST_F(BeforeFarmerLead, FeedPair) {
    // Reached by the careful pass when the landlord's last pair is unknown.
    const LeadRow rows[] = {
        {"one pair below the ace", 0,
         [](RolePosition& p) {
             singles(p, B, {6, 8});
             pairs(p, B, {13});
             p.e.ai().beforeFarmerSafeSingles[0] = 1;
             p.e.ai().landlordLastPair = 0;
         },
         {13, 13}},
        {"one pair, an ace: nothing", 0,
         [](RolePosition& p) {
             // The ace pair is refused, and with 2 less 1 singles beyond the safe ones no later
             // step leads either.
             singles(p, B, {6, 8});
             pairs(p, B, {14});
             p.e.ai().beforeFarmerSafeSingles[0] = 1;
             p.e.ai().landlordLastPair = 0;
         },
         {}},
        {"over the landlord's highest pair below the jack", 0,
         [](RolePosition& p) {
             // 9 is the landlord's highest pair under the jack. Of 4, 8 and 11, the first pair
             // above it is 11.
             singles(p, B, {6});
             pairs(p, B, {4, 8, 11});
             pairs(p, kLandlord, {6, 9});
             p.e.ai().landlordLastPair = 0;
         },
         {11, 11}},
        {"... the answer a queen: the next landlord pair down", 0,
         [](RolePosition& p) {
             // Above 10 there is just the queen pair, which is too high to give. The search drops
             // to the landlord's 6 and answers it with 8.
             singles(p, B, {6});
             pairs(p, B, {4, 8, 12});
             pairs(p, kLandlord, {6, 10});
             p.e.ai().landlordLastPair = 0;
         },
         {8, 8}},
        {"... the landlord's pairs a jack and up: the lowest pair", 0,
         [](RolePosition& p) {
             // With no landlord pair under the jack there is nothing to answer, so the cheapest
             // pair is led.
             singles(p, B, {6});
             pairs(p, B, {4, 8, 11});
             pairs(p, kLandlord, {11});
             p.e.ai().landlordLastPair = 0;
         },
         {4, 4}},
    };
    runRows(*this, rows, [](RuleEngineState& e, int pass) { return beforeFarmerLeadSmall(e, pass); });
}

// The picker is called directly here, but the base position still counts: its total of 4 and 11
// cards keep the random low lead closed.
TEST_F(BeforeFarmerLead, LeadAbove) {
    // The key is 10 throughout.
    const LeadRow rows[] = {
        {"landlord card unknown, no landlord bomb, own bomb: the lowest single", 10,
         [](RolePosition& p) {
             // The own bomb allows the 8 even though it is below the key.
             singles(p, B, {8, 12});
             p.plan(B).append(hr::kBombs, 9);
         },
         {8}},
        {"... the landlord has a bomb: the key", 10,
         [](RolePosition& p) {
             singles(p, B, {8, 12});
             p.plan(B).append(hr::kBombs, 9);
             // Here the bomb in the landlord's plan is enough to withdraw the low lead.
             p.plan(kLandlord).append(hr::kBombs, 11);
         },
         {12}},
        {"... the landlord's card known: the key", 10,
         [](RolePosition& p) {
             singles(p, B, {8, 12});
             p.plan(B).append(hr::kBombs, 9);
             p.e.ai().landlordTopSingle = 10;
         },
         {12}},
        {"... no single: nothing", 10,
         [](RolePosition& p) {
             // The bomb rule ends the search when there is no single: the pair of 12s is above the
             // key and still not split.
             pairs(p, B, {12});
             p.plan(B).append(hr::kBombs, 9);
         },
         {}},
        {"landlord 12 cards, open, under 4 exchanges, the draw below 2: the lowest single", 10,
         [](RolePosition& p) {
             // The register is 0 from the base position, which gives a draw below 2. All four
             // conditions hold, so the 8 goes under the key.
             singles(p, B, {8, 12});
             p.e.ai().landlordCardCount = 12;
             totals(p, B, 3);
         },
         {8}},
        {"... the draw 2: the key", 10,
         [](RolePosition& p) {
             singles(p, B, {8, 12});
             p.e.ai().landlordCardCount = 12;
             totals(p, B, 3);
             // Changing this one byte moves the draw to 2, the first value that follows the key.
             setRegister(p, 1);
         },
         {12}},
        {"... landlord 11 cards", 10,
         [](RolePosition& p) {
             singles(p, B, {8, 12});
             totals(p, B, 3);
         },
         {12}},
        {"... 4 exchanges", 10,
         [](RolePosition& p) {
             singles(p, B, {8, 12});
             p.e.ai().landlordCardCount = 12;
         },
         {12}},
        {"... the landlord near control", 10,
         [](RolePosition& p) {
             singles(p, B, {8, 12});
             p.e.ai().landlordCardCount = 12;
             totals(p, B, 3);
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         {12}},
        {"the first single above the key", 10, [](RolePosition& p) { singles(p, B, {8, 10, 12}); }, {12}},
        {"... a king", 10, [](RolePosition& p) { singles(p, B, {8, 13}); }, {13}},
        {"... an ace is too high: the single at the key", 10,
         [](RolePosition& p) { singles(p, B, {8, 10, 14}); }, {10}},
        {"... nothing at the key: on to the pairs", 10,
         [](RolePosition& p) {
             // 8 is under the key, 14 is over the limit for singles, and no single equals 10. One
             // card of the jack pair is led.
             singles(p, B, {8, 14});
             pairs(p, B, {11});
         },
         {11}},
        {"... an ace allowed with the landlord's card known", 10,
         [](RolePosition& p) {
             // Knowing the landlord's card lifts the limit, so the ace that was refused above is
             // now led.
             singles(p, B, {8, 14});
             p.e.ai().landlordTopSingle = 10;
         },
         {14}},
        {"a pair, an ace: one card", 10, [](RolePosition& p) { pairs(p, B, {14}); }, {14}},
        {"... a 2 is too high", 10, [](RolePosition& p) { pairs(p, B, {15}); }, {}},
        {"... allowed with the landlord's card known", 10,
         [](RolePosition& p) {
             // The same exception lets a pair of 2s be split.
             pairs(p, B, {15});
             p.e.ai().landlordTopSingle = 10;
         },
         {15}},
        {"a triple, a king: one card", 10, [](RolePosition& p) { triples(p, B, {13}); }, {13}},
        {"... an ace is too high", 10, [](RolePosition& p) { triples(p, B, {14}); }, {}},
        {"... allowed with the landlord's card known", 10,
         [](RolePosition& p) {
             triples(p, B, {14});
             p.e.ai().landlordTopSingle = 10;
         },
         {14}},
        {"lines: a 4-pair line before a 3-pair line", 10,
         [](RolePosition& p) {
             // The longer line is tried first, so its top of 12 is led although 11 would also pass
             // the key and is lower.
             p.plan(B).append(hr::kPairLine3, 11);
             p.plan(B).append(hr::kPairLine4, 12);
         },
         {12}},
        {"... a 3-pair line top at the key", 10, [](RolePosition& p) { p.plan(B).append(hr::kPairLine3, 10); }, {10}},
        {"... below the key: nothing", 10, [](RolePosition& p) { p.plan(B).append(hr::kPairLine3, 9); }, {}},
        {"... a 2-triple line", 10, [](RolePosition& p) { p.plan(B).append(hr::kTripleLine2, 13); }, {13}},
        {"... a line before a straight", 10,
         [](RolePosition& p) {
             // The triple line comes before the straight even though the straight's 11 is the
             // lower card above the key.
             p.plan(B).appendStraight(5, 11);
             p.plan(B).append(hr::kTripleLine3, 12);
         },
         {12}},
        {"... a straight", 10, [](RolePosition& p) { p.plan(B).appendStraight(5, 11); }, {11}},
    };
    // The shared row type keeps the key as an int, so it is narrowed to the byte that the picker
    // takes.
    runRows(*this, rows, [](RuleEngineState& e, int key) { return beforeFarmerLeadAbove(e, static_cast<uint8_t>(key)); });
}

// Row for the target key itself, which is returned and not played. A key of 0 means that no target
// was found.
struct KeyRow {
    const char* rule;
    enginetest::Setup setup;
    uint8_t key;
};

TEST_F(BeforeFarmerLead, TargetKeyHigh) {
    const KeyRow rows[] = {
        {"landlord near control, its card known: that card",
         [](RolePosition& p) {
             // The known card is returned as it is; the single 5 in the landlord's plan is not
             // consulted.
             p.e.ai().landlordOutlook[1] = 0x40;
             p.e.ai().landlordTopSingle = 9;
         },
         9},
        {"landlord near control: its highest single below a 2 that the before-farmer reaches",
         [](RolePosition& p) {
             // The 2 is left out, and the next single down, 13, is within reach of the 14.
             p.e.ai().landlordOutlook[1] = 0x40;
             p.plan(kLandlord).clear();
             singles(p, kLandlord, {7, 13, 15});
             singles(p, B, {14});
         },
         13},
        {"open: singles below the jack, fewer exchanges: the first single at least it",
         [](RolePosition& p) {
             // 12 is not below the jack and is skipped. The own 11 is at least 10, so 10 is the
             // key.
             p.plan(kLandlord).clear();
             singles(p, kLandlord, {7, 10, 12});
             singles(p, B, {11});
         },
         10},
        {"... fewer exchanges: a pair of 2s does not answer",
         [](RolePosition& p) {
             // The single 9 does not reach 10 and the 2s are not counted, so the key drops to 7,
             // which the 9 covers.
             p.plan(kLandlord).clear();
             singles(p, kLandlord, {7, 10});
             singles(p, B, {9});
             pairs(p, B, {15});
         },
         7},
        {"... as many exchanges: any combination reaching it answers",
         [](RolePosition& p) {
             p.plan(kLandlord).clear();
             singles(p, kLandlord, {7, 10});
             singles(p, B, {9});
             pairs(p, B, {15});
             // Raising the own total from 4 to the partner's 10 changes the rule: the pair of 2s
             // now counts as an answer, and 10 becomes the key.
             totals(p, B, 10);
         },
         10},
        {"partner near control with the top single: up to the king, answer below its card",
         [](RolePosition& p) {
             // The jack limit gives way to the king, so 12 is considered. The own 12 reaches it
             // and is below the partner's 14.
             p.plan(kLandlord).clear();
             singles(p, kLandlord, {7, 12});
             singles(p, B, {12});
             p.e.ai().afterFarmerOutlook[1] = 0x40;
             p.e.ai().afterLandlordTopSingle = 14;
         },
         12},
        {"... the partner open: below the jack",
         [](RolePosition& p) {
             // Without the partner near control its top single does not widen the range, so 12 is
             // skipped and 7 is the key.
             p.plan(kLandlord).clear();
             singles(p, kLandlord, {7, 12});
             singles(p, B, {12});
             p.e.ai().afterLandlordTopSingle = 14;
         },
         7},
        {"... the lowest answer not below the partner's card: none",
         [](RolePosition& p) {
             // The answer to 12 is 14, which is not below the partner's 14. The result is 0 and
             // not the lower 7, for which 14 is the lowest answer too.
             p.plan(kLandlord).clear();
             singles(p, kLandlord, {7, 12});
             singles(p, B, {14});
             p.e.ai().afterFarmerOutlook[1] = 0x40;
             p.e.ai().afterLandlordTopSingle = 14;
         },
         0},
    };
    for (const KeyRow& row : rows) {
        // The same order as in runRows, with the calls made on the fixture itself. Nothing is led,
        // so the returned key is the one thing to compare.
        reset();
        base(*this);
        row.setup(*this);
        EXPECT_EQ(followTargetKeyHigh(e), row.key) << row.rule;
    }
}

}  // namespace
