// The lead side of the play choice: which lead routine a role's outlook
// selects, the type-and-key check a follow's choice must pass, and the one
// card a lead falls back to when its routine chose nothing.
#include "EnginePlayClassifier.h"
#include "LeadRoutines.h"
#include "PlayChoice.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace gameai;
using enginetest::RolePosition;

namespace {

using LeadDispatchTable = RolePosition;
using LeadRoutine = void (*)(RuleEngineState&);

// The deciding farmer holds singles 3 and 4, the pair 8, the triples 10 and Q
// and the four 9s, and its triples meet the others' with a top play; the
// landlord is down to the ace, the other farmer holds three singles. The
// farmer's three routines lead differently here, so the routine that ran
// shows in the keys.
void farmerPosition(RolePosition& p, int role, uint8_t outlook) {
    p.reset();
    p.hand(kLandlord, 0);
    p.plan(kLandlord).append(hr::kSingles, 14);
    p.e.ai().landlordTopSingle = 14;
    p.e.ai().landlordCardCount = 1;
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 3);
    p.hand(role, 2, {9});
    p.plan(role).append(hr::kPairs, 8);
    p.plan(role).append(hr::kTriples, 10);
    p.plan(role).append(hr::kTriples, 12);
    AIObject& ai = p.e.ai();
    uint8_t* duel = role == kAfterFarmer ? ai.afterLandlordDuelTable : ai.beforeLandlordDuelTable;
    duel[3 + 3 * kDuelTriples] = 1;  // exchanges
    duel[4 + 3 * kDuelTriples] = 1;  // top plays
    (role == kAfterFarmer ? ai.afterFarmerOutlook : ai.beforeFarmerOutlook)[1] = outlook;
    ai.myRole = static_cast<uint8_t>(role);
}

std::vector<uint8_t> leadOf(RolePosition& p, int role, uint8_t outlook, LeadRoutine routine) {
    farmerPosition(p, role, outlook);
    routine(p.e);
    return p.written();
}

TEST_F(LeadDispatchTable, FarmerRoutineByOutlook) {
    struct Row {
        const char* rule;
        int role;
        uint8_t outlook;
        int routine;  // 0 open, 1 near control, 2 in control
    };
    const Row rows[] = {
        {"after-farmer open", kAfterFarmer, 0x00, 0},
        {"after-farmer near control", kAfterFarmer, 0x40, 1},
        {"after-farmer in control", kAfterFarmer, 0x80, 2},
        {"after-farmer, any other outlook: in control", kAfterFarmer, 0xC0, 2},
        {"after-farmer, a low other outlook: in control", kAfterFarmer, 0x01, 2},
        {"before-farmer open", kBeforeFarmer, 0x00, 0},
        {"before-farmer near control", kBeforeFarmer, 0x40, 1},
        {"before-farmer in control", kBeforeFarmer, 0x80, 2},
        {"before-farmer, any other outlook: in control", kBeforeFarmer, 0xC0, 2},
        {"before-farmer, a low other outlook: in control", kBeforeFarmer, 0x41, 2},
    };
    const LeadRoutine routines[3][3] = {
        {},
        {afterFarmerLeadOpen, afterFarmerLeadNearControl, afterFarmerLeadInControl},
        {beforeFarmerLeadOpen, beforeFarmerLeadNearControl, beforeFarmerLeadInControl},
    };
    for (const Row& row : rows) {
        const LeadRoutine* mine = routines[row.role];
        const std::vector<uint8_t> want = leadOf(*this, row.role, row.outlook, mine[row.routine]);
        // The position tells the routines apart: every other routine leads otherwise.
        for (int other = 0; other < 3; ++other) {
            if (other != row.routine) {
                ASSERT_NE(leadOf(*this, row.role, row.outlook, mine[other]), want) << row.rule << " vs " << other;
            }
        }

        farmerPosition(*this, row.role, row.outlook);
        appendKeys(e, 9, 2);  // left over from an earlier step: the choice starts clean
        chooseLeadPlay(e);
        EXPECT_EQ(written(), want) << row.rule;
    }
}

TEST_F(LeadDispatchTable, LandlordLeadsByItsOwnSelector) {
    farmerPosition(*this, kLandlord, 0);
    landlordLead(e);
    const std::vector<uint8_t> want = written();
    ASSERT_FALSE(want.empty());
    farmerPosition(*this, kLandlord, 0);
    appendKeys(e, 9, 2);
    chooseLeadPlay(e);
    EXPECT_EQ(written(), want);
}

TEST_F(LeadDispatchTable, ARoleAboveTwoChoosesNothing) {
    farmerPosition(*this, kBeforeFarmer, 0);
    e.ai().myRole = 3;
    appendKeys(e, 9, 2);
    chooseLeadPlay(e);
    EXPECT_TRUE(written().empty());
}

// A follow's choice stands only when it answers the play to beat by type and key.
TEST(FollowTypeAndKeyCheck, Rows) {
    struct Row {
        const char* rule;
        int lastType;
        int lastKey;
        int type;
        int key;
        bool stands;
    };
    const Row rows[] = {
        {"same type, higher key", EPT_PAIR, 8, EPT_PAIR, 9, true},
        {"same type, equal key", EPT_PAIR, 8, EPT_PAIR, 8, false},
        {"same type, lower key", EPT_PAIR, 8, EPT_PAIR, 7, false},
        {"the highest plain type, higher key", EPT_TRIPLE_LINE5_SINGLES, 7, EPT_TRIPLE_LINE5_SINGLES, 8, true},
        {"the lowest plain type, higher key", EPT_SINGLE, 14, EPT_SINGLE, 15, true},
        {"another type, higher key", EPT_PAIR, 8, EPT_SINGLE, 9, false},
        {"another type against a single", EPT_SINGLE, 3, EPT_STRAIGHT, 9, false},
        {"a straight of any length with a higher top", EPT_STRAIGHT, 9, EPT_STRAIGHT, 10, true},
        {"no play", EPT_SINGLE, 3, EPT_NONE, 9, false},
        {"a plain type against a bomb", EPT_BOMB, 3, EPT_PAIR, 15, false},
        {"a bomb against a single", EPT_SINGLE, 15, EPT_BOMB, 3, true},
        {"a bomb against four with two", EPT_FOUR_TWO, 12, EPT_BOMB, 3, true},
        {"a bomb against five triples with five singles", EPT_TRIPLE_LINE5_SINGLES, 12, EPT_BOMB, 3, true},
        {"a bomb against a lower bomb", EPT_BOMB, 8, EPT_BOMB, 9, true},
        {"a bomb against an equal bomb", EPT_BOMB, 8, EPT_BOMB, 8, false},
        {"a bomb against a higher bomb", EPT_BOMB, 9, EPT_BOMB, 8, false},
        {"a bomb against the rocket", EPT_ROCKET, kEngineBigJoker, EPT_BOMB, 15, false},
        {"the rocket against a single", EPT_SINGLE, kEngineBigJoker, EPT_ROCKET, kEngineBigJoker, true},
        {"the rocket against a bomb", EPT_BOMB, 15, EPT_ROCKET, kEngineBigJoker, true},
        {"a type above the rocket", EPT_SINGLE, 3, 23, 9, false},
    };
    AIObject ai{};
    for (const Row& row : rows) {
        ai.lastPlayType = static_cast<uint8_t>(row.lastType);
        ai.lastPlayKey = static_cast<uint8_t>(row.lastKey);
        EXPECT_EQ(followTypeStands(ai, static_cast<uint8_t>(row.type), static_cast<uint8_t>(row.key)), row.stands)
            << row.rule;
    }
}

// A lead whose routine chose nothing plays the rank of the first card as the
// caller passed it, with the first card of that rank in ascending order.
TEST_F(LeadDispatchTable, LeadThatChoseNothingPlaysTheFirstCardsRank) {
    AIObject& ai = e.ai();
    const uint8_t mine[] = {0x2A, 0x03, 0x1A, 0x0A, 0x15};  // 10, 3, 10, 10, 5
    std::memcpy(ai.myCards, mine, sizeof mine);
    ai.myCardCount = sizeof mine;
    ai.lastMoverSeat = 0;
    ai.landlordSeat = 3;  // leaves the role as it was
    ai.myRole = 3;        // a role that chooses nothing
    choosePlayByRole(e);
    ASSERT_EQ(ai.outCardCount, 1);
    EXPECT_EQ(ai.outCards[0], 0x0A);
    for (int i = 1; i < 20; ++i) EXPECT_EQ(ai.outCards[i], 0) << i;
}

}  // namespace

namespace {

// The checks inside the choice, on whole follows: what reaches the cards.
TEST_F(LeadDispatchTable, FollowChecksOnTheWholeChoice) {
    AIObject& ai = e.ai();
    // The before-farmer's plan holds the 3 and the four 9s, the landlord three
    // singles and the four 10s and is near control: the bomb decision bombs.
    const std::vector<uint8_t> plannedHand = {0x03, 0x09, 0x19, 0x29, 0x39};
    struct Row {
        const char* rule;
        uint8_t landlordSeat;
        uint8_t role;
        int lastType;
        int lastKey;
        std::vector<uint8_t> mine;   // the cards the caller passed
        std::vector<uint8_t> cards;  // empty: a pass
    };
    const Row rows[] = {
        {"a follow that chose nothing passes", 3, 3, EPT_SINGLE, 3, plannedHand, {}},
        {"a bomb against four with two stands", 1, kBeforeFarmer, EPT_FOUR_TWO, 12, plannedHand,
         {0x09, 0x19, 0x29, 0x39}},
        {"keys the hand cannot give: a follow passes", 1, kBeforeFarmer, EPT_FOUR_TWO, 12, {0x03, 0x04, 0x09}, {}},
        // The cards are checked as a play of their own, not against the play
        // to beat (the card rules' final check sits outside this step).
        {"the big joker filling a missing key: any valid play stands", 1, kBeforeFarmer, EPT_FOUR_TWO, 12,
         {0x03, 0x09, 0x19, 0x29, 0x6F}, {0x09, 0x19, 0x29, 0x6F}},
    };
    for (const Row& row : rows) {
        reset();
        hand(kLandlord, 3, {10});
        hand(kAfterFarmer, 3);
        hand(kBeforeFarmer, 1, {9});
        ai.landlordOutlook[1] = 0x40;
        ai.beforeLandlordCardCount = 5;
        std::memset(ai.myCards, 0xFF, sizeof ai.myCards);
        std::copy(row.mine.begin(), row.mine.end(), ai.myCards);
        ai.myCardCount = static_cast<uint8_t>(row.mine.size());
        ai.lastMoverSeat = 1;
        ai.landlordSeat = row.landlordSeat;
        ai.myRole = row.role;
        ai.lastPlayType = static_cast<uint8_t>(row.lastType);
        ai.lastPlayKey = static_cast<uint8_t>(row.lastKey);
        std::memset(ai.outCards, 0x33, 20);  // left over from an earlier choice
        choosePlayByRole(e);
        EXPECT_EQ(std::vector<uint8_t>(ai.outCards, ai.outCards + ai.outCardCount), row.cards) << row.rule;
        for (int i = ai.outCardCount; i < 20; ++i) EXPECT_EQ(ai.outCards[i], 0) << row.rule << " byte " << i;
    }
}

}  // namespace

namespace {

// The landlord holds singles 3 and 4, the pairs 8 and K and the four 9s, its
// pairs meeting the farmers' with a top play; each farmer holds three singles
// and the given bombs. The landlord's three routines lead differently here.
struct LandlordRow {
    const char* rule;
    uint8_t outlook[3];
    std::initializer_list<uint8_t> afterBombs, beforeBombs;
    bool landlordRocket;
    int routine;
    bool afterFarmerRocket = false;  // 0 open, 1 near control, 2 in control
};

void landlordPosition(RolePosition& p, const LandlordRow& row) {
    p.reset();
    p.hand(kAfterFarmer, 3, row.afterBombs, row.afterFarmerRocket);
    p.hand(kBeforeFarmer, 3, row.beforeBombs);
    p.hand(kLandlord, 2, {9}, row.landlordRocket);
    p.plan(kLandlord).append(hr::kPairs, 8);
    p.plan(kLandlord).append(hr::kPairs, 13);
    // The tally the decomposition leaves with the plan.
    p.plan(kLandlord).bytes[hr::kBombRocketCount] = static_cast<uint8_t>(1 + row.landlordRocket);
    AIObject& ai = p.e.ai();
    ai.landlordDuelTable[3 + 3 * kDuelPairs] = 1;  // exchanges
    ai.landlordDuelTable[4 + 3 * kDuelPairs] = 1;  // top plays
    std::memcpy(ai.landlordOutlook, row.outlook, 3);
    ai.myRole = kLandlord;
}

TEST_F(LeadDispatchTable, LandlordRoutineBySelector) {
    const LandlordRow rows[] = {
        {"in control by byte 1 before the farmers' bombs count", {0, 0x80, 0}, {11}, {}, false, 2},
        {"no farmer bomb: byte 1 open", {0x80, 0, 0x80}, {}, {}, false, 0},
        {"no farmer bomb: byte 1 near control", {0x80, 0x40, 0x80}, {}, {}, false, 1},
        {"no farmer bomb: byte 1 any other value", {0, 0xC0, 0}, {}, {}, false, 2},
        {"farmers' bombs outnumber the landlord's: byte 0 open", {0, 0x40, 0x80}, {11, 12}, {}, false, 0},
        {"farmers' bombs outnumber the landlord's: byte 0 near control", {0x40, 0, 0}, {11}, {13}, false, 1},
        {"farmers' bombs outnumber the landlord's: byte 0 other", {0x01, 0, 0}, {11, 12}, {}, false, 2},
        {"as many bombs as the landlord: byte 2 open", {0x40, 0x40, 0}, {11}, {}, false, 0},
        {"as many bombs as the landlord: byte 2 near control", {0, 0, 0x40}, {}, {11}, false, 1},
        {"as many bombs as the landlord: byte 2 other", {0, 0x40, 0xC0}, {11}, {}, false, 2},
        {"the landlord's rocket counts with its bombs", {0, 0x40, 0x40}, {11}, {12}, true, 1},
        {"fewer farmer bombs than the landlord's: byte 0", {0x40, 0, 0}, {11}, {}, true, 1},
        {"a farmer's rocket counts as a bomb", {0, 0, 0x40}, {}, {}, false, 1, true},
    };
    const LeadRoutine routines[3] = {landlordLeadOpen, landlordLeadNearControl, landlordLeadInControl};
    for (const LandlordRow& row : rows) {
        landlordPosition(*this, row);
        routines[row.routine](e);
        const std::vector<uint8_t> want = written();
        for (int other = 0; other < 3; ++other) {
            if (other != row.routine) {
                landlordPosition(*this, row);
                routines[other](e);
                ASSERT_NE(written(), want) << row.rule << " vs " << other;
            }
        }
        landlordPosition(*this, row);
        appendKeys(e, 9, 2);
        chooseLeadPlay(e);
        EXPECT_EQ(written(), want) << row.rule;
    }
}

}  // namespace

namespace {

// A lead whose keys the hand cannot give plays the first card as the caller
// passed it, its mark bit cleared.
TEST_F(LeadDispatchTable, LeadWhoseKeysTheHandCannotGivePlaysTheFirstCard) {
    farmerPosition(*this, kAfterFarmer, 0);  // its plan holds none of the cards below
    AIObject& ai = e.ai();
    const uint8_t mine[] = {0x85, 0x16, 0x07};  // 5 (marked), 6, 7
    std::memset(ai.myCards, 0xFF, sizeof ai.myCards);
    std::memcpy(ai.myCards, mine, sizeof mine);
    ai.myCardCount = sizeof mine;
    ai.lastMoverSeat = 0;
    ai.landlordSeat = 2;  // the after-farmer
    choosePlayByRole(e);
    ASSERT_EQ(ai.outCardCount, 1);
    EXPECT_EQ(ai.outCards[0], 0x05);
    for (int i = 1; i < 20; ++i) EXPECT_EQ(ai.outCards[i], 0) << i;
}

}  // namespace
