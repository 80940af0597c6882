// The after-farmer's follow steps where the search AI's instance decides
// differently: each row gives the position and the play of each instance.
#include "BombDecisions.h"
#include "EnginePlayClassifier.h"
#include "FollowRoutines.h"
#include "LeadPickers.h"
#include "LeadRoutines.h"
#include "RoleContext.h"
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
            clearPlayBuffer(p.e);  // a follow routine starts from an empty buffer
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
const Keys kBombOf7{7, 7, 7, 7};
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
        {"the working inventory's quint before its bomb, with the big joker",
         [](RolePosition& p) {
             p.e.ai().landlordOutlook[1] = 0;
             p.e.afterLandlordRec[3]->append(hr::kQuints, 7);
         },
         kBombOf9, Keys{7, 7, 7, 7, kEngineBigJoker}},
        {"the working inventory's rocket before its quint",
         [](RolePosition& p) {
             p.e.ai().landlordOutlook[1] = 0;
             p.e.afterLandlordRec[3]->append(hr::kQuints, 7);
             p.e.afterLandlordRec[3]->append(hr::kRocket, kEngineSmallJoker);
         },
         kRocket, kRocket},
        {"the working inventory's rocket before its bomb",
         [](RolePosition& p) {
             p.e.ai().landlordOutlook[1] = 0;
             p.e.afterLandlordRec[3]->append(hr::kRocket, kEngineSmallJoker);
         },
         kRocket, kRocket},
    };
    runRevRows(*this, partnerAtItsLastPlayUnderABomb, rows, afterFarmerFollowBomb);
}

// The partner at its last play, a single king, which the 3 of the
// after-farmer's singles record feeds; the after-farmer's singles 3 and 4 and the bombs 8 and 9; the
// landlord three plays and the bomb 10, which tops both, its byte 1 set; the
// partner made a play no card of the after-farmer beats, so nothing after the
// step bombs.
void partnerAtItsLastCard(RolePosition& p) {
    AIObject& ai = p.e.ai();
    ai.lastMoverSeat = 1;
    ai.lastPlayKey = 14;
    ai.beforeLandlordCardCount = 1;
    p.hand(kAfterFarmer, 2, {8, 9});
    p.e.afterLandlordRec[2]->clear();
    p.e.afterLandlordRec[2]->append(hr::kSingles, 3);
    p.hand(kBeforeFarmer, 0);
    p.plan(kBeforeFarmer).append(hr::kSingles, 13);
    p.hand(kLandlord, 3, {10});
    ai.landlordOutlook[1] = 0x40;
}

struct RoutineRow {
    const char* routine;
    uint8_t playType;
    uint8_t length;
    bool outnumberRule;
};

// Each after-farmer follow routine with a partner step: in the search AI's
// instance the step bombs when the after-farmer's bombs outnumber the
// landlord's and the landlord has more plays than bombs.
TEST_F(SecondRevisionFollows, OutnumberRuleInThePartnerSteps) {
    const RoutineRow rows[] = {
        {"single", EPT_SINGLE, 1, true},
        {"pair", EPT_PAIR, 2, true},
        {"triple", EPT_TRIPLE, 3, true},
        {"2-triple line", EPT_TRIPLE_LINE2, 6, true},
        {"3-triple line", EPT_TRIPLE_LINE3, 9, true},
        {"four with two pairs", EPT_FOUR_TWO_PAIRS, 8, true},
        {"4-triple line", EPT_TRIPLE_LINE4, 12, true},
        {"4-triple line with pairs", EPT_TRIPLE_LINE4_PAIRS, 20, true},
        {"straight", EPT_STRAIGHT, 5, true},
        {"pair line", EPT_PAIR_LINE, 6, true},
        {"2-triple line with pairs", EPT_TRIPLE_LINE2_PAIRS, 10, false},
    };
    for (const RoutineRow& row : rows) {
        for (Revision rev : {Revision::First, Revision::Second}) {
            reset();
            e.revision = rev;
            partnerAtItsLastCard(*this);
            e.ai().lastPlayType = row.playType;
            e.ai().lastPlayInfo[0] = row.length;
            followRoutineOf(row.playType, kAfterFarmer)(e);
            if (row.outnumberRule && rev == Revision::Second)
                EXPECT_EQ(written(), kBombOf8) << row.routine;
            else
                EXPECT_NE(written(), kBombOf8) << row.routine << " (revision " << int(rev) << ")";
        }
    }
    e.revision = Revision::First;
}

// The single's partner step asks for a partner at its last card; the other
// routines' steps take a partner with two.
TEST_F(SecondRevisionFollows, OutnumberRuleKeepsEachRoutinesCardCount) {
    const RoutineRow rows[] = {
        {"single", EPT_SINGLE, 1, false},
        {"pair", EPT_PAIR, 2, true},
    };
    for (const RoutineRow& row : rows) {
        reset();
        e.revision = Revision::Second;
        partnerAtItsLastCard(*this);
        e.ai().beforeLandlordCardCount = 2;
        e.ai().lastPlayType = row.playType;
        e.ai().lastPlayInfo[0] = row.length;
        followRoutineOf(row.playType, kAfterFarmer)(e);
        EXPECT_EQ(written() == kBombOf8, row.outnumberRule) << row.routine;
    }
    e.revision = Revision::First;
}

void partnersPair(RolePosition& p) {
    partnerAtItsLastCard(p);
    p.e.ai().lastPlayType = EPT_PAIR;
    p.e.ai().lastPlayInfo[0] = 2;
}

TEST_F(SecondRevisionFollows, OutnumberRuleConditions) {
    const RevRow rows[] = {
        {"more bombs than the landlord, the landlord more plays than bombs", enginetest::noChange, kPass, kBombOf8},
        {"as many bombs as the landlord", [](RolePosition& p) { p.hand(kLandlord, 3, {10, 11}); }, kPass, kPass},
        {"the landlord as many plays as bombs", [](RolePosition& p) { p.hand(kLandlord, 1, {10}); }, kPass, kPass},
        {"the landlord's byte 1 at 0: the partner step's own bomb",
         [](RolePosition& p) { p.e.ai().landlordOutlook[1] = 0; }, kBombOf8, kBombOf8},
        {"the partner with two cards: no partner step",
         [](RolePosition& p) { p.e.ai().beforeLandlordCardCount = 3; }, kPass, kPass},
    };
    runRevRows(*this, partnersPair, rows, afterFarmerFollowPair);
}

// The after-farmer's bomb decision with three plays and the bombs 8 and 9;
// the partner at its last card, a king, which the 3 of the after-farmer's
// singles record feeds, without bombs of its own; the landlord three plays
// and the bomb 10, which tops the after-farmer's, its byte 1 set; the
// landlord made the play.
void bombNowWithThePartnerAtItsLastCard(RolePosition& p) {
    partnerAtItsLastCard(p);
    p.e.ai().lastMoverSeat = 2;
    p.hand(kAfterFarmer, 3, {8, 9});
}

TEST_F(SecondRevisionFollows, AfterFarmerBombNowPartnerStep) {
    const RevRow rows[] = {
        {"bombs outnumbering the landlord's, the landlord more plays than bombs", enginetest::noChange, kPass,
         kBombOf8},
        {"as many bombs as the landlord, the landlord's byte 1 at 0",
         [](RolePosition& p) {
             p.hand(kLandlord, 3, {10, 11});
             p.e.ai().landlordOutlook[1] = 0;
         },
         kPass, kBombOf8},
        {"as many bombs as the landlord, its highest above the landlord's",
         [](RolePosition& p) { p.hand(kLandlord, 3, {6, 7}); }, kPass, kBombOf8},
        {"as many bombs as the landlord", [](RolePosition& p) { p.hand(kLandlord, 3, {10, 11}); }, kPass, kPass},
        {"the partner with three cards: no partner step",
         [](RolePosition& p) { p.e.ai().beforeLandlordCardCount = 3; }, kPass, kPass},
        {"nothing feeds the partner",
         [](RolePosition& p) {
             p.e.afterLandlordRec[2]->clear();
             p.e.afterLandlordRec[2]->append(hr::kSingles, 14);
         },
         kPass, kPass},
        // Three bombs against two, the landlord holding both tops, so that the
        // rules on the farmers' bombs answer false.
        {"three bombs against two, the landlord three plays",
         [](RolePosition& p) {
             p.hand(kAfterFarmer, 4, {7, 8, 9});
             p.hand(kLandlord, 3, {10, 11});
             p.e.ai().landlordHoldsTopSingle = 15;
             p.e.ai().landlordHoldsTopPair = 15;
         },
         kPass, kBombOf7},
        {"three bombs against two, the landlord two plays",
         [](RolePosition& p) {
             p.hand(kAfterFarmer, 4, {7, 8, 9});
             p.hand(kLandlord, 2, {10, 11});
             p.e.ai().landlordHoldsTopSingle = 15;
             p.e.ai().landlordHoldsTopPair = 15;
         },
         kPass, kPass},
    };
    runRevRows(*this, bombNowWithThePartnerAtItsLastCard, rows, afterFarmerBombNow);
}

// A single 7 from the partner; the deciding farmer four singles, in
// control, its safe singles from the 10, its top single the ace; the
// landlord at four cards, the partner three plays.
void partnersSevenInControl(RolePosition& p, int role) {
    AIObject& ai = p.e.ai();
    ai.lastPlayType = EPT_SINGLE;
    ai.lastPlayKey = 7;
    ai.lastPlayInfo[0] = 1;
    ai.landlordCardCount = 4;
    p.hand(kLandlord, 2);
    p.hand(kAfterFarmer, role == kAfterFarmer ? 4 : 3);
    p.hand(kBeforeFarmer, role == kBeforeFarmer ? 4 : 3);
    uint8_t* safe = role == kAfterFarmer ? ai.afterFarmerSafeSingles : ai.beforeFarmerSafeSingles;
    safe[0] = 1;
    safe[2] = 10;
    if (role == kAfterFarmer) {
        ai.lastMoverSeat = 1;
        ai.afterFarmerOutlook[1] = 0x80;
        ai.afterLandlordTopSingle = 14;
    } else {
        ai.lastMoverSeat = 2;
        ai.beforeFarmerOutlook[1] = 0x80;
        ai.beforeLandlordTopSingle = 14;
    }
}

const Keys kTen{10};
const Keys kAce{14};

TEST_F(SecondRevisionFollows, SingleInControlOnThePartnersSingle) {
    const RevRow rows[] = {
        {"the first safe single above the play: before the top single", enginetest::noChange, kAce, kTen},
        {"the first safe single not above the play: the top single",
         [](RolePosition& p) {
             p.e.ai().afterFarmerSafeSingles[2] = 7;
             p.e.ai().beforeFarmerSafeSingles[2] = 7;
         },
         kAce, kAce},
    };
    runRevRows(*this, [](RolePosition& p) { partnersSevenInControl(p, kAfterFarmer); }, rows,
               afterFarmerFollowSingleInControl);
    runRevRows(*this, [](RolePosition& p) { partnersSevenInControl(p, kBeforeFarmer); }, rows,
               beforeFarmerFollowSingleInControl);
}

// The before-farmer's plan a triple king and a single 5; the after-farmer's
// plan a triple 6, the single 3 and the pair 4; no kickers reserved.
void partnerWithATripleKing(RolePosition& p) {
    p.hand(kBeforeFarmer, 0);
    p.plan(kBeforeFarmer).append(hr::kTriples, 13);
    p.plan(kBeforeFarmer).append(hr::kSingles, 5);
    p.hand(kAfterFarmer, 1);
    p.plan(kAfterFarmer).append(hr::kPairs, 4);
    p.plan(kAfterFarmer).append(hr::kTriples, 6);
}

void partnerTripleAndPairOnly(RolePosition& p) {
    p.hand(kBeforeFarmer, 0);
    p.plan(kBeforeFarmer).append(hr::kTriples, 13);
    p.plan(kBeforeFarmer).append(hr::kPairs, 5);
}

TEST_F(SecondRevisionFollows, FeedTheBeforeFarmersTriple) {
    const RevRow rows[] = {
        {"no reservation, the partner holds a single: a single kicker", enginetest::noChange, Keys{6, 6, 6},
         Keys{6, 6, 6, 3}},
        {"no reservation, the partner holds a pair but no single: a pair kicker", partnerTripleAndPairOnly,
         Keys{6, 6, 6}, Keys{6, 6, 6, 4, 4}},
        {"no reservation, the partner holds neither: the triple alone",
         [](RolePosition& p) {
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kTriples, 13);
         },
         Keys{6, 6, 6}, Keys{6, 6, 6}},
        {"single kickers reserved", [](RolePosition& p) { p.e.ai().beforeFarmerSingleKickers = 1; },
         Keys{6, 6, 6, 3}, Keys{6, 6, 6, 3}},
        {"pair kickers reserved", [](RolePosition& p) { p.e.ai().beforeFarmerPairKickers = 1; },
         Keys{6, 6, 6, 4, 4}, Keys{6, 6, 6, 4, 4}},
        {"single kickers reserved, no kicker to give: the triple alone",
         [](RolePosition& p) {
             p.e.ai().beforeFarmerSingleKickers = 1;
             p.hand(kAfterFarmer, 0);
             p.plan(kAfterFarmer).append(hr::kTriples, 6);
         },
         kPass, Keys{6, 6, 6}},
        {"the lower triple of a 2-triple line, the partner holds a single: a single kicker",
         [](RolePosition& p) {
             p.hand(kAfterFarmer, 1);
             p.plan(kAfterFarmer).append(hr::kTripleLine2, 7);
         },
         Keys{6, 6, 6}, Keys{6, 6, 6, 3}},
        {"the lower triple of a 2-triple line, the partner holds a pair but no single: a pair kicker",
         [](RolePosition& p) {
             partnerTripleAndPairOnly(p);
             p.hand(kAfterFarmer, 0);
             p.plan(kAfterFarmer).append(hr::kPairs, 4);
             p.plan(kAfterFarmer).append(hr::kTripleLine2, 7);
         },
         Keys{6, 6, 6}, Keys{6, 6, 6, 4, 4}},
        {"the singles record's triple, the partner holds a single: its single",
         [](RolePosition& p) {
             p.hand(kAfterFarmer, 0);
             p.e.afterLandlordRec[2]->clear();
             p.e.afterLandlordRec[2]->append(hr::kSingles, 3);
             p.e.afterLandlordRec[2]->append(hr::kTriples, 6);
         },
         Keys{6, 6, 6}, Keys{6, 6, 6, 3}},
    };
    runRevRows(*this, partnerWithATripleKing, rows, feedBeforeFarmer);
}

// The before-farmer feeds the after-farmer's triple king from its triple 6,
// with the single 3 and the pair 4 besides; the after-farmer holds the top
// triple and the single 3; no kickers reserved.
void afterFarmerWithTheTopTriple(RolePosition& p) {
    p.e.ai().afterLandlordTopTriple = 13;
    p.hand(kAfterFarmer, 1);
    p.plan(kAfterFarmer).append(hr::kTriples, 13);
    p.hand(kBeforeFarmer, 1);
    p.plan(kBeforeFarmer).append(hr::kPairs, 4);
    p.plan(kBeforeFarmer).append(hr::kTriples, 6);
}

TEST_F(SecondRevisionFollows, FeedTheAfterFarmersTriple) {
    const RevRow rows[] = {
        {"no reservation, the partner holds a single: a single kicker", enginetest::noChange, Keys{6, 6, 6},
         Keys{6, 6, 6, 3}},
        {"no reservation, the partner holds a pair but no single: a pair kicker",
         [](RolePosition& p) {
             p.hand(kAfterFarmer, 0);
             p.plan(kAfterFarmer).append(hr::kPairs, 9);
             p.plan(kAfterFarmer).append(hr::kTriples, 13);
         },
         Keys{6, 6, 6}, Keys{6, 6, 6, 4, 4}},
        {"no reservation, the partner holds neither: no kicker",
         [](RolePosition& p) {
             p.hand(kAfterFarmer, 0);
             p.plan(kAfterFarmer).append(hr::kTriples, 13);
         },
         Keys{6, 6, 6}, Keys{6, 6, 6}},
        {"single kickers reserved", [](RolePosition& p) { p.e.ai().afterFarmerSingleKickers = 1; },
         Keys{6, 6, 6, 3}, Keys{6, 6, 6, 3}},
        {"pair kickers reserved", [](RolePosition& p) { p.e.ai().afterFarmerPairKickers = 1; },
         Keys{6, 6, 6, 4, 4}, Keys{6, 6, 6, 4, 4}},
    };
    runRevRows(*this, afterFarmerWithTheTopTriple, rows, feedAfterFarmer);
}

// The deciding role's plan one play: the 2-triple line 777888 carrying the
// singles 3 and 4; its duel table shows the line can be beaten, which closes
// the careful pass's gate; nobody holds a bomb.
template <int Role>
void onePlayTwoTripleLine(RolePosition& p) {
    p.hand(kLandlord, 3);
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 3);
    p.hand(Role, 0);
    p.plan(Role).append(hr::kPairs, 3);
    p.plan(Role).append(hr::kPairs, 4);
    p.plan(Role).append(hr::kTripleLine2, 8);
    uint8_t* duel = Role == kLandlord       ? p.e.ai().landlordDuelTable
                    : Role == kAfterFarmer ? p.e.ai().afterLandlordDuelTable
                                           : p.e.ai().beforeLandlordDuelTable;
    duel[0] = 1;
    duel[3 + 3 * kDuelTripleLine2] = 1;
}

const Keys kLineWithPairs{8, 8, 8, 7, 7, 7, 3, 3, 4, 4};

TEST_F(SecondRevisionFollows, OnePlayLeadsTheTwoTripleLine) {
    const RevRow rows[] = {
        {"one play: the line whatever the gate", enginetest::noChange, Keys{3, 3}, kLineWithPairs},
        {"two plays: the gate holds",
         [](RolePosition& p) {
             for (int role : {kLandlord, kAfterFarmer, kBeforeFarmer})
                 if (p.plan(role).count(hr::kTripleLine2)) p.plan(role).append(hr::kSingles, 14);
         },
         Keys{3, 3}, Keys{3, 3}},
    };
    runRevRows(*this, onePlayTwoTripleLine<kLandlord>, rows, landlordLeadInControl);
    runRevRows(*this, onePlayTwoTripleLine<kAfterFarmer>, rows, afterFarmerLeadInControl);
    runRevRows(*this, onePlayTwoTripleLine<kBeforeFarmer>, rows, beforeFarmerLeadInControl);
}

}  // namespace
