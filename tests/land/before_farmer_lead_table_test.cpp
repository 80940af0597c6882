// The before-farmer's small lead, one row per step: the position that reaches
// the step (and the one just short of it) and the keys led, none when the
// routine refuses. Then its key-led picker and the farmers' target key.
#include "LeadPickers.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gameai;
using enginetest::RolePosition;

namespace {

using Keys = std::vector<uint8_t>;
using BeforeFarmerLead = RolePosition;

struct LeadRow {
    const char* rule;
    int pass;
    enginetest::Setup setup;
    Keys leads;  // empty: nothing led
};

void singles(RolePosition& p, int role, std::initializer_list<uint8_t> v) {
    for (uint8_t s : v) p.plan(role).append(hr::kSingles, s);
}
void pairs(RolePosition& p, int role, std::initializer_list<uint8_t> v) {
    for (uint8_t s : v) p.plan(role).append(hr::kPairs, s);
}
void triples(RolePosition& p, int role, std::initializer_list<uint8_t> v) {
    for (uint8_t s : v) p.plan(role).append(hr::kTriples, s);
}
uint8_t* duelOf(RolePosition& p, int role) {
    AIObject& ai = p.e.ai();
    return role == kLandlord ? ai.landlordDuelTable
                             : role == kAfterFarmer ? ai.afterLandlordDuelTable : ai.beforeLandlordDuelTable;
}
void totals(RolePosition& p, int role, uint8_t exchanges, uint8_t tops = 0) {
    duelOf(p, role)[0] = exchanges;
    duelOf(p, role)[1] = tops;
}
void exchanges(RolePosition& p, int role, int group, uint8_t n) { duelOf(p, role)[3 + 3 * group] = n; }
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
    ai.landlordCardCount = 11;
    totals(p, kBeforeFarmer, 4);
    totals(p, kAfterFarmer, 10);
    singles(p, kLandlord, {5});
    pairs(p, kLandlord, {15});
    ai.landlordLastPair = 3;
    setRegister(p, 0);
}

template <typename Pick, size_t N>
void runRows(RolePosition& p, const LeadRow (&rows)[N], Pick pick) {
    for (const LeadRow& row : rows) {
        p.reset();
        base(p);
        row.setup(p);
        const bool led = pick(p.e, row.pass);
        EXPECT_EQ(led, !row.leads.empty()) << row.rule;
        EXPECT_EQ(p.written(), row.leads) << row.rule;
    }
}

constexpr int B = kBeforeFarmer;

TEST_F(BeforeFarmerLead, SmallLeadForcedPass) {
    const LeadRow rows[] = {
        {"neither single nor pair: nothing", 1, [](RolePosition& p) { triples(p, B, {7}); }, {}},
        {"the lowest single under the landlord's last pair", 1,
         [](RolePosition& p) {
             singles(p, B, {5, 9});
             pairs(p, B, {7});
             p.e.ai().landlordLastPair = 8;
         },
         {5}},
        {"... equal to it", 1,
         [](RolePosition& p) {
             singles(p, B, {8, 9});
             pairs(p, B, {7});
             p.e.ai().landlordLastPair = 8;
         },
         {8}},
        {"the single above it: the lowest pair, as a pair when it reaches it", 1,
         [](RolePosition& p) {
             singles(p, B, {9, 10});
             pairs(p, B, {8});
             p.e.ai().landlordLastPair = 8;
         },
         {8, 8}},
        {"... one card when it is below", 1,
         [](RolePosition& p) {
             singles(p, B, {9, 10});
             pairs(p, B, {7});
             p.e.ai().landlordLastPair = 8;
         },
         {7}},
        {"the single above it, no pair: on to the careful steps", 1,
         [](RolePosition& p) {
             singles(p, B, {9, 12});
             p.e.ai().landlordLastPair = 8;
             p.e.ai().landlordTopSingle = 13;
             p.e.ai().farmerTopSingle = 1;
         },
         {12}},
        {"no last pair, the lowest pair an ace: the lead above the high target", 1,
         [](RolePosition& p) {
             singles(p, B, {10, 12});
             pairs(p, B, {14});
             p.e.ai().landlordLastPair = 0;
             p.plan(kLandlord).clear();
             singles(p, kLandlord, {9, 13});
         },
         {10}},
        {"... a king: the pair", 1,
         [](RolePosition& p) {
             singles(p, B, {10, 12});
             pairs(p, B, {13});
             p.e.ai().landlordLastPair = 0;
             p.plan(kLandlord).clear();
             singles(p, kLandlord, {9, 13});
         },
         {13, 13}},
        {"no last pair, a low pair", 1,
         [](RolePosition& p) {
             singles(p, B, {5, 9});
             pairs(p, B, {7});
             p.e.ai().landlordLastPair = 0;
         },
         {7, 7}},
        {"no pair, the landlord's one card known: the highest single", 1,
         [](RolePosition& p) {
             singles(p, B, {5, 12});
             p.e.ai().landlordLastPair = 0;
             p.e.ai().landlordTopSingle = 10;
         },
         {12}},
        {"... the big joker highest: the next", 1,
         [](RolePosition& p) {
             singles(p, B, {5, 12, kEngineBigJoker});
             p.e.ai().landlordLastPair = 0;
             p.e.ai().landlordTopSingle = 10;
         },
         {12}},
        {"... the big joker alone", 1,
         [](RolePosition& p) {
             singles(p, B, {kEngineBigJoker});
             p.e.ai().landlordLastPair = 0;
             p.e.ai().landlordTopSingle = 10;
         },
         {kEngineBigJoker}},
        {"no pair, no one card known: the lead against the landlord", 1,
         [](RolePosition& p) {
             singles(p, B, {5, 9});
             p.e.ai().landlordLastPair = 0;
             p.plan(kLandlord).clear();
             singles(p, kLandlord, {8});
         },
         {9}},
    };
    runRows(*this, rows, [](RuleEngineState& e, int pass) { return beforeFarmerLeadSmall(e, pass); });
}

TEST_F(BeforeFarmerLead, SmallLeadCarefulSteps) {
    const LeadRow rows[] = {
        {"the base position: nothing", 0,
         [](RolePosition& p) {
             singles(p, B, {6});
             pairs(p, B, {9, 12});
         },
         {}},
        // Two hands: a single and a pair.
        {"two hands, the single a 3, no one card known", 0,
         [](RolePosition& p) {
             singles(p, B, {3});
             pairs(p, B, {7});
         },
         {3}},
        {"... the landlord's one card a 3", 0,
         [](RolePosition& p) {
             singles(p, B, {3});
             pairs(p, B, {7});
             p.e.ai().landlordTopSingle = 3;
         },
         {3}},
        {"... the single a 4: the pair reaching the last pair", 0,
         [](RolePosition& p) {
             singles(p, B, {4});
             pairs(p, B, {7});
             p.e.ai().landlordLastPair = 7;
         },
         {7, 7}},
        {"... the pair below the last pair: the single", 0,
         [](RolePosition& p) {
             singles(p, B, {4});
             pairs(p, B, {7});
             p.e.ai().landlordLastPair = 8;
         },
         {4}},
        {"three hands: no two-hand rule", 0,
         [](RolePosition& p) {
             singles(p, B, {4});
             pairs(p, B, {7, 8});
             p.e.ai().landlordLastPair = 8;
         },
         {}},
        {"two hands with a triple: no two-hand rule", 0,
         [](RolePosition& p) {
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
             singles(p, B, {5, 6});
             pairs(p, B, {12});
             p.e.ai().landlordTopSingle = 10;
         },
         {12}},
        {"... a queen pair below the card: the pair", 0,
         [](RolePosition& p) {
             singles(p, B, {5, 6});
             pairs(p, B, {12});
             p.e.ai().landlordTopSingle = 13;
         },
         {12, 12}},
        {"... only a pair of 2s, the farmers' card known: the highest single", 0,
         [](RolePosition& p) {
             singles(p, B, {5, 9});
             pairs(p, B, {15});
             p.e.ai().landlordTopSingle = 10;
             p.e.ai().farmerTopSingle = 9;
         },
         {9}},
        {"... no pair, the farmers' card unknown: on, and the careful pass refuses", 0,
         [](RolePosition& p) {
             singles(p, B, {5, 9});
             p.e.ai().landlordTopSingle = 10;
         },
         {}},
        // The landlord without pairs.
        {"landlord without pairs, a pair of 10s", 0,
         [](RolePosition& p) {
             singles(p, B, {6});
             pairs(p, B, {10, 13});
             p.plan(kLandlord).clear();
             singles(p, kLandlord, {5});
         },
         {10, 10}},
        {"... a pair of jacks: on", 0,
         [](RolePosition& p) {
             singles(p, B, {6});
             pairs(p, B, {11, 13});
             p.plan(kLandlord).clear();
             singles(p, kLandlord, {5});
         },
         {}},
        // Safe low leads.
        {"fewer than 4 exchanges, both outlooks open: the safe low lead", 0,
         [](RolePosition& p) {
             singles(p, B, {3, 6});
             pairs(p, B, {9});
             totals(p, B, 3);
         },
         {3}},
        {"... 4 exchanges: on to the lead against the landlord", 0,
         [](RolePosition& p) {
             singles(p, B, {3, 6});
             pairs(p, B, {9});
         },
         {6}},
        {"... the landlord near control: on", 0,
         [](RolePosition& p) {
             singles(p, B, {3, 6});
             pairs(p, B, {9});
             totals(p, B, 3);
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         {6}},
        {"... the partner near control: on", 0,
         [](RolePosition& p) {
             singles(p, B, {3, 6});
             pairs(p, B, {9});
             totals(p, B, 3);
             p.e.ai().afterFarmerOutlook[1] = 0x40;
         },
         {6}},
        {"own bomb that the landlord cannot top, landlord open: the safe low lead", 0,
         [](RolePosition& p) {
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
             p.recs(kLandlord)[3]->append(hr::kBombs, 11);
         },
         {6}},
        {"... the landlord near control: on", 0,
         [](RolePosition& p) {
             singles(p, B, {3, 6});
             pairs(p, B, {9});
             p.plan(B).append(hr::kBombs, 10);
             p.plan(kLandlord).append(hr::kBombs, 11);
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         {6}},
        // Feeding the partner.
        {"own exchanges less tops plus 2 reach the partner's: the feed", 0,
         [](RolePosition& p) {
             singles(p, B, {3, 6});
             pairs(p, B, {9});
             totals(p, kAfterFarmer, 6);
         },
         {9, 9}},
        {"... the partner's one more: on", 0,
         [](RolePosition& p) {
             singles(p, B, {3, 6});
             pairs(p, B, {9});
             totals(p, kAfterFarmer, 7);
         },
         {6}},
        {"... the partner's tops count against it", 0,
         [](RolePosition& p) {
             singles(p, B, {3, 6});
             pairs(p, B, {9});
             totals(p, kAfterFarmer, 7, 1);
         },
         {9, 9}},
        // Leads against the landlord.
        {"the partner holds the top single, the landlord not: against the landlord", 0,
         [](RolePosition& p) {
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
             p.e.ai().landlordHoldsTopSingle = 15;
         },
         {}},
        {"landlord's singles fewer exchanges than its pairs: against the landlord", 0,
         [](RolePosition& p) {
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
             singles(p, B, {4, 6, 7, 8});
             pairs(p, B, {13});
             p.e.ai().beforeFarmerSafeSingles[0] = 3;
         },
         {6}},
        {"... a queen: on", 0,
         [](RolePosition& p) {
             singles(p, B, {4, 6, 7, 8});
             pairs(p, B, {12});
             p.e.ai().beforeFarmerSafeSingles[0] = 3;
         },
         {}},
        {"... 3 singles: on", 0,
         [](RolePosition& p) {
             singles(p, B, {4, 6, 7});
             pairs(p, B, {13});
             p.e.ai().beforeFarmerSafeSingles[0] = 2;
         },
         {}},
        {"no last pair known: the pair feed", 0,
         [](RolePosition& p) {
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
             singles(p, B, {6});
             pairs(p, B, {9, 12});
             totals(p, B, 4, 1);
             exchanges(p, B, kDuelSingles, 1);
             p.e.ai().beforeLandlordTopSingle = 14;
         },
         {6}},
        {"... exchanges less tops 4: on", 0,
         [](RolePosition& p) {
             singles(p, B, {6});
             pairs(p, B, {9, 12});
             exchanges(p, B, kDuelSingles, 1);
             p.e.ai().beforeLandlordTopSingle = 14;
         },
         {}},
        {"... 5 hands: on", 0,
         [](RolePosition& p) {
             singles(p, B, {6});
             pairs(p, B, {9, 10, 11, 12});
             totals(p, B, 4, 1);
             exchanges(p, B, kDuelSingles, 1);
             p.e.ai().beforeLandlordTopSingle = 14;
         },
         {}},
        {"... no single exchanges: on", 0,
         [](RolePosition& p) {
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
             singles(p, B, {6, 7});
             pairs(p, B, {9});
         },
         {6}},
        {"... one of them safe: nothing", 0,
         [](RolePosition& p) {
             singles(p, B, {6, 7});
             pairs(p, B, {9});
             p.e.ai().beforeFarmerSafeSingles[0] = 1;
         },
         {}},
    };
    runRows(*this, rows, [](RuleEngineState& e, int pass) { return beforeFarmerLeadSmall(e, pass); });
}

}  // namespace
