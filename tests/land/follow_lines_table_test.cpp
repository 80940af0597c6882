// The landlord against a straight, one row per rule: the position that
// reaches the rule and the answer (the keys written; none is a pass).
#include "FollowRoutines.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gameai;
using enginetest::RolePosition;

namespace {

using Keys = std::vector<uint8_t>;
using LandlordFollowStraightTable = RolePosition;

// Gives the keys from the top down, so straight(9, 5) is 9, 8, 7, 6, 5. The order matters: the
// rows compare this vector element by element with what the routine wrote, so the same cards in
// another order would fail. With n at 0 the result is empty, which the tables read as a pass.
Keys straight(int top, int n) {
    Keys k;
    // The loop variable is an int, so the lower bound may reach 0 or below without wrapping; the
    // keys narrow to a byte only when stored.
    for (int r = top; r > top - n; --r) k.push_back(static_cast<uint8_t>(r));
    return k;
}

// A straight of 5 topped 7 to beat, played by the after-farmer; the landlord's
// plan holds two high singles beside whatever a row gives it (so it needs at
// least 2 plays) and no bomb; every outlook open.
void straightToBeat(RolePosition& p) {
    // The landlord's plan is appended to and not emptied here, so the caller has to reset the
    // position first or the singles of an earlier row would pile up and raise the count of plays.
    p.plan(kLandlord).append(hr::kSingles, 13);
    p.plan(kLandlord).append(hr::kSingles, 14);
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 3);
    AIObject& ai = p.e.ai();
    // Seats count from the deciding seat in turn order. From the landlord, 1 is the after-farmer
    // and 2 the before-farmer; rows about the before-farmer's play overwrite this with 2.
    ai.lastMoverSeat = 1;
    // The play is 7, 6, 5, 4, 3, so an answer needs five cards topped 8 or higher; a top of 7 only
    // ties and does not beat.
    ai.lastPlayKey = 7;
    // Element 0 carries the play's length in cards. The pair lines further down store twice their
    // number of pairs in it.
    ai.lastPlayInfo[0] = 5;
}

// All rows share one test body and one fixture object, so nothing separates them but the reset at
// the head of the loop. The alias used as the fixture name is what gives the suite its own name.
TEST_F(LandlordFollowStraightTable, Rules) {
    // The setup gets the position by reference and captures nothing, so a row can change only that
    // position. It runs after the common setup and may overwrite what that wrote.
    struct Row {
        const char* rule;
        enginetest::Setup setup;
        Keys answer;
    };
    // Mind the argument order: appendStraight takes length then top, while straight takes top then
    // length. So appendStraight(5, 9) and straight(9, 5) mean the same five cards.
    const Row rows[] = {
        {"an equal straight above the play", [](RolePosition& p) { p.plan(kLandlord).appendStraight(5, 9); },
         straight(9, 5)},
        {"an equal straight not above it: pass", [](RolePosition& p) { p.plan(kLandlord).appendStraight(5, 7); },
         {}},
        {"a straight one short, extended by a pair just above it", [](RolePosition& p) {
             // The plan's straight is 8, 7, 6, 5. One 9 taken from the pair makes 9 to 5, which
             // has the right length and beats the 7.
             p.plan(kLandlord).appendStraight(4, 8);
             p.plan(kLandlord).append(hr::kPairs, 9);
         },
         straight(9, 5)},
        {"a straight one short, extended by a triple just above it", [](RolePosition& p) {
             // The same extension with the lent card coming from a triple: 9 joins 8, 7, 6, 5.
             p.plan(kLandlord).appendStraight(4, 8);
             p.plan(kLandlord).append(hr::kTriples, 9);
         },
         straight(9, 5)},
        {"a straight one short, extended up to an ace", [](RolePosition& p) {
             // 13, 12, 11, 10 plus one card of the pair of 14s gives 14 to 10, the highest top
             // these rows extend to.
             p.plan(kLandlord).appendStraight(4, 13);
             p.plan(kLandlord).append(hr::kPairs, 14);
         },
         straight(14, 5)},
        {"a straight one short without a pair above it: pass", [](RolePosition& p) {
             // With 8, 7, 6, 5 in the plan, a pair of 10s leaves a gap at 9, so no straight of
             // five can be formed and the answer is a pass.
             p.plan(kLandlord).appendStraight(4, 8);
             p.plan(kLandlord).append(hr::kPairs, 10);
         },
         {}},
        {"one longer: dropping its top card when that still beats", [](RolePosition& p) {
             // The six cards are 10 to 5. Without the 10 they are 9 to 5, still above 7, so the
             // high card is kept back. In the next row the six are 8 to 3: dropping the 8 would
             // leave a top of 7, which does not beat, so the 3 is dropped and 8 to 4 is played.
             p.plan(kLandlord).appendStraight(6, 10);
         },
         straight(9, 5)},
        {"one longer: else dropping its bottom card", [](RolePosition& p) { p.plan(kLandlord).appendStraight(6, 8); },
         straight(8, 5)},
        {"one longer not above it: pass", [](RolePosition& p) { p.plan(kLandlord).appendStraight(6, 7); }, {}},
        {"a 5-pair line as a straight", [](RolePosition& p) { p.plan(kLandlord).append(hr::kPairLine5, 10); },
         straight(10, 5)},
        {"a longer straight, the after-farmer near control: cut", [](RolePosition& p) {
             // Seven cards, 12 to 6, are two more than the play, so dropping one card is not
             // enough. The cut takes the top five, 12 to 8, and leaves the 7 and 6 over as loose
             // cards.
             p.plan(kLandlord).appendStraight(7, 12);
             // 0x40 is the lowest value that counts as near control; the pair-line rows pin the
             // edge by passing at 0x3F. The next row repeats this plan without the setting and
             // passes, so this byte alone decides the cut.
             p.e.ai().afterFarmerOutlook[1] = 0x40;
         },
         straight(12, 5)},
        {"a longer straight, the after-farmer open: pass", [](RolePosition& p) {
             p.plan(kLandlord).appendStraight(7, 12);
         },
         {}},
        {"the after-farmer near control, nothing in the plan: cut from its inventory", [](RolePosition& p) {
             // Record 3 is the inventory, kept apart from the plan, which here holds just the two
             // high singles. Its straight runs 13 to 6 and the top five, 13 to 9, are played.
             p.recs(kLandlord)[3]->appendStraight(8, 13);
             p.e.ai().afterFarmerOutlook[1] = 0x40;
         },
         straight(13, 5)},
        {"the after-farmer open, the partner at one play that it could feed: cut", [](RolePosition& p) {
             p.plan(kLandlord).appendStraight(7, 12);
             // The common setup gave this farmer three singles. They are taken away first, so that
             // the card appended next is its one remaining play.
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kSingles, 14);
             // The after-farmer's lowest single, a 5, is below the partner's 14, so it could lead
             // the 5 and let the partner go out. That threat makes the landlord cut although no
             // outlook is set.
             p.recs(kAfterFarmer)[2]->append(hr::kSingles, 5);
             // The card count is stored apart from the plan and has to agree with it: 1 for a last
             // single, 2 for a last pair.
             p.e.ai().beforeLandlordCardCount = 1;
         },
         straight(12, 5)},
        {"the after-farmer open, the partner's last single below its feed: pass", [](RolePosition& p) {
             p.plan(kLandlord).appendStraight(7, 12);
             p.hand(kBeforeFarmer, 0);
             // The partner's 4 cannot go over the after-farmer's lowest single, a 5, so there is
             // no feed and the landlord keeps its long straight whole.
             p.plan(kBeforeFarmer).append(hr::kSingles, 4);
             p.recs(kAfterFarmer)[2]->append(hr::kSingles, 5);
             p.e.ai().beforeLandlordCardCount = 1;
         },
         {}},
        {"the partner at its last pair above the after-farmer's pair: cut", [](RolePosition& p) {
             p.plan(kLandlord).appendStraight(7, 12);
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kPairs, 10);
             // The feed is judged within the partner's own kind of play: a pair of 5s lets the
             // pair of 10s go out, while a low single would not help it.
             p.recs(kAfterFarmer)[2]->append(hr::kPairs, 5);
             p.e.ai().beforeLandlordCardCount = 2;
         },
         straight(12, 5)},
        {"the partner at its last pair, the after-farmer without a pair: pass", [](RolePosition& p) {
             p.plan(kLandlord).appendStraight(7, 12);
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kPairs, 10);
             // The after-farmer's record 2 gets no pair here, so nothing can be led for the
             // partner's 10s. A missing pair must count as no feed and not as a pair of value 0
             // that lies below everything.
             p.e.ai().beforeLandlordCardCount = 2;
         },
         {}},
        {"the partner at its last triple above the after-farmer's triple: cut", [](RolePosition& p) {
             p.plan(kLandlord).appendStraight(7, 12);
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kTriples, 10);
             p.recs(kAfterFarmer)[2]->append(hr::kTriples, 5);
             // Four cards with a triple as the only group: the count covers a carried card too, so
             // 4 is checked by the triple just as 3 would be.
             p.e.ai().beforeLandlordCardCount = 4;
         },
         straight(12, 5)},
        {"the before-farmer's straight, its outlook open: pass", [](RolePosition& p) {
             p.plan(kLandlord).appendStraight(7, 12);
             p.e.ai().lastMoverSeat = 2;
             // The farmer set in control is the one who did not play. The pass shows that the
             // outlook consulted is that of the farmer whose straight lies on the table.
             p.e.ai().afterFarmerOutlook[1] = 0x80;
         },
         {}},
        {"the before-farmer's straight, near control: cut", [](RolePosition& p) {
             p.plan(kLandlord).appendStraight(7, 12);
             p.e.ai().lastMoverSeat = 2;
             // Here the mover's own outlook reaches the edge, and the same seven-card straight is
             // now cut to 12 to 8.
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
         },
         straight(12, 5)},
        {"the before-farmer's straight, near control, nothing in the plan: cut from the inventory",
         [](RolePosition& p) {
             // Eight cards, 13 to 6, found only in the inventory: the fall-back from plan to
             // inventory applies to the before-farmer's play as well.
             p.recs(kLandlord)[3]->appendStraight(8, 13);
             p.e.ai().lastMoverSeat = 2;
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
         },
         straight(13, 5)},
    };
    for (const Row& row : rows) {
        // The order is fixed: reset drops the previous row, the common position comes next, and
        // the row's own changes come last because several of them overwrite the mover or an
        // outlook.
        reset();
        straightToBeat(*this);
        row.setup(*this);
        landlordFollowStraight(e);
        // EXPECT and not ASSERT, so a failing row is reported with its rule and the remaining rows
        // still run.
        EXPECT_EQ(written(), row.answer) << row.rule;
    }
}

// A farmer against a straight of 5 topped 7: the play is the landlord's unless
// a row says otherwise; the farmer's plan holds two high singles beside what
// the row gives it; nobody holds a bomb; every outlook open.
void farmerFacesStraight(RolePosition& p, int role) {
    p.hand(kLandlord, 3);
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 3);
    // The deciding farmer was dealt a hand just above like the others. Its plan is emptied so that
    // the two high singles are all it holds before the row adds to it, which makes at least 2
    // plays.
    p.plan(role).clear();
    p.plan(role).append(hr::kSingles, 13);
    p.plan(role).append(hr::kSingles, 14);
    AIObject& ai = p.e.ai();
    // Makes the landlord the mover in both cases: play goes landlord, after-farmer, before-farmer,
    // so the landlord sits 2 seats on from the after-farmer and 1 seat on from the before-farmer.
    // The partner is the other number.
    ai.lastMoverSeat = role == kAfterFarmer ? 2 : 1;
    ai.lastPlayKey = 7;
    ai.lastPlayInfo[0] = 5;
}

// Shared by both farmers' tables; the role is not part of a row but is given to the runner once
// for the whole table.
struct FarmerRow {
    const char* rule;
    enginetest::Setup setup;
    Keys answer;
};

// The table is taken by reference to an array so that N follows from the initialiser and no row
// count has to be kept in step. The routine under test comes in as a pointer, which lets both
// farmers use one loop.
template <size_t N>
void runFarmerRows(RolePosition& p, int role, const FarmerRow (&rows)[N], void (*follow)(RuleEngineState&)) {
    for (const FarmerRow& row : rows) {
        // A row starts from a fresh position, and its setup runs after the common one, so clearing
        // the plan or changing the mover in a row takes effect.
        p.reset();
        farmerFacesStraight(p, role);
        row.setup(p);
        follow(p.e);
        EXPECT_EQ(p.written(), row.answer) << row.rule;
    }
}

using FarmerFollowStraightTable = RolePosition;

// For this role seat 1 is the landlord and 2 the partner. Rows that leave the mover alone
// therefore answer the landlord.
TEST_F(FarmerFollowStraightTable, BeforeFarmer) {
    const FarmerRow rows[] = {
        {"one play left: one longer, dropping its top card", [](RolePosition& p) {
             // Clearing removes the two high singles, so the straight of six is the only play
             // left. It is answered as 9 to 5, and the 10 stays behind as the last card.
             p.plan(kBeforeFarmer).clear();
             p.plan(kBeforeFarmer).appendStraight(6, 10);
         },
         straight(9, 5)},
        {"more plays: the longer straight is cut from its top", [](RolePosition& p) {
             // The same six cards with the two high singles still in the plan: now the top five,
             // 10 to 6, are played and the 5 is left over. Only the number of plays left differs
             // from the row before.
             p.plan(kBeforeFarmer).appendStraight(6, 10);
         },
         straight(10, 5)},
        {"its outlook set, the partner's play with the partner's outlook set: pass", [](RolePosition& p) {
             p.plan(kBeforeFarmer).appendStraight(5, 9);
             p.e.ai().lastMoverSeat = 2;
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
             // This is the only setting that separates this pass from the next row's answer: with
             // its own outlook set the farmer may overtake its partner, but not once the partner's
             // outlook is set too.
             p.e.ai().afterFarmerOutlook[1] = 0x40;
         },
         {}},
        {"its outlook set, the partner's play, the partner open: equal", [](RolePosition& p) {
             p.plan(kBeforeFarmer).appendStraight(5, 9);
             p.e.ai().lastMoverSeat = 2;
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
         },
         straight(9, 5)},
        {"its outlook open, the partner's play: pass", [](RolePosition& p) {
             p.plan(kBeforeFarmer).appendStraight(5, 9);
             // Neither farmer's outlook is set, so a partner's straight is left alone although 9
             // to 5 would beat it.
             p.e.ai().lastMoverSeat = 2;
         },
         {}},
        {"the landlord's play: equal", [](RolePosition& p) { p.plan(kBeforeFarmer).appendStraight(5, 9); },
         straight(9, 5)},
        {"the landlord's play: a 5-pair line as a straight", [](RolePosition& p) {
             // Five pairs topped 10 hold one card of each key from 10 to 6, which is a straight of
             // five above the 7. The other card of each pair stays in hand.
             p.plan(kBeforeFarmer).append(hr::kPairLine5, 10);
         },
         straight(10, 5)},
        {"nothing in the plan, the landlord open: pass", [](RolePosition& p) {
             // The straight is in the inventory and not in the plan, and a farmer draws on it only
             // when the landlord is a threat; here the landlord's outlook is open.
             p.recs(kBeforeFarmer)[3]->appendStraight(7, 12);
         },
         {}},
        {"nothing in the plan, the landlord near control: cut from the inventory", [](RolePosition& p) {
             p.recs(kBeforeFarmer)[3]->appendStraight(7, 12);
             // The landlord's outlook decides this, not the farmer's own. From 12 to 6 the top
             // five, 12 to 8, are taken.
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         straight(12, 5)},
        {"only the inventory's first three straights count", [](RolePosition& p) {
             // The order of the four appends is the point. The first three straights are topped 6,
             // 7 and 7, and none beats a 7. The fourth could be cut to 12 to 8, as in the row
             // above, but it lies beyond the three that are looked at, so the answer is a pass.
             HandRecord& r3 = *p.recs(kBeforeFarmer)[3];
             r3.appendStraight(5, 6);
             r3.appendStraight(5, 7);
             r3.appendStraight(6, 7);
             r3.appendStraight(7, 12);
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         {}},
    };
    runFarmerRows(*this, kBeforeFarmer, rows, beforeFarmerFollowStraight);
}

// The seats are mirrored against the previous table: 2 is the landlord and 1 the partner, so rows
// about the partner's play set the mover to 1.
TEST_F(FarmerFollowStraightTable, AfterFarmer) {
    const FarmerRow rows[] = {
        {"one play left: one longer, dropping its top card", [](RolePosition& p) {
             p.plan(kAfterFarmer).clear();
             p.plan(kAfterFarmer).appendStraight(6, 10);
         },
         straight(9, 5)},
        {"its outlook set: the bomb decision comes before the cut", [](RolePosition& p) {
             p.plan(kAfterFarmer).appendStraight(7, 12);
             p.plan(kAfterFarmer).append(hr::kBombs, 5);
             // With byte 1 set, the bomb decision is asked before the seven-card straight is cut.
             // The answer is the four 5s although 12 to 8 was there to play; if the order were
             // swapped, this row would give the straight.
             p.e.ai().afterFarmerOutlook[1] = 0x40;
             p.e.ai().afterFarmerOutlook[2] = 1;
             p.e.ai().landlordTopSingle = 14;
         },
         Keys{5, 5, 5, 5}},
        {"its outlook set, the partner's play, the partner in control: pass", [](RolePosition& p) {
             p.plan(kAfterFarmer).appendStraight(5, 9);
             p.e.ai().lastMoverSeat = 1;
             p.e.ai().afterFarmerOutlook[1] = 0x40;
             // The partner at 0x80 stops the overtaking, while the next row has it at 0x40 and
             // plays 9 to 5. With its own outlook set, this farmer gives way only to a partner in
             // full control.
             p.e.ai().beforeFarmerOutlook[1] = 0x80;
         },
         {}},
        {"its outlook set, the partner's play, the partner near control: equal", [](RolePosition& p) {
             p.plan(kAfterFarmer).appendStraight(5, 9);
             p.e.ai().lastMoverSeat = 1;
             p.e.ai().afterFarmerOutlook[1] = 0x40;
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
         },
         straight(9, 5)},
        {"the partner's play, the partner near control: pass", [](RolePosition& p) {
             p.plan(kAfterFarmer).appendStraight(5, 9);
             p.e.ai().lastMoverSeat = 1;
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
             // Set to 3 so that the bar of 3 exchanges is met and the pass can come only from the
             // partner's outlook. Unlike the row above, this farmer's own outlook is open, so a
             // partner near control is already enough to hold it back.
             p.e.ai().beforeLandlordDuelTable[0] = 3;
         },
         {}},
        {"the partner's play, the partner's totals below 3 exchanges: pass", [](RolePosition& p) {
             p.plan(kAfterFarmer).appendStraight(5, 9);
             p.e.ai().lastMoverSeat = 1;
             // One below the bar of 3. The limit itself is covered by the rows that set 3.
             p.e.ai().beforeLandlordDuelTable[0] = 2;
         },
         {}},
        {"the partner's play, its own totals more than the partner's + 1: pass", [](RolePosition& p) {
             p.plan(kAfterFarmer).appendStraight(5, 9);
             p.e.ai().lastMoverSeat = 1;
             p.e.ai().beforeLandlordDuelTable[0] = 3;
             // 5 is more than 3 + 1, so the farmer passes. The row after the next brace has 4,
             // exactly the partner's total plus 1, and plays, which fixes the comparison as
             // inclusive.
             p.e.ai().afterLandlordDuelTable[0] = 5;
         },
         {}},
        {"the partner's play, its own totals at the partner's + 1: equal", [](RolePosition& p) {
             p.plan(kAfterFarmer).appendStraight(5, 9);
             p.e.ai().lastMoverSeat = 1;
             p.e.ai().beforeLandlordDuelTable[0] = 3;
             p.e.ai().afterLandlordDuelTable[0] = 4;
         },
         straight(9, 5)},
        {"the partner's play, no equal straight: pass, never a cut", [](RolePosition& p) {
             // Six cards, 10 to 5, could give either 9 to 5 or 10 to 6, and against the landlord a
             // longer straight is cut. Against the partner only a straight of equal length is
             // used.
             p.plan(kAfterFarmer).appendStraight(6, 10);
             p.e.ai().lastMoverSeat = 1;
             p.e.ai().beforeLandlordDuelTable[0] = 3;
         },
         {}},
        {"the landlord's play: equal", [](RolePosition& p) { p.plan(kAfterFarmer).appendStraight(5, 9); },
         straight(9, 5)},
        {"the landlord's play: a 5-pair line as a straight", [](RolePosition& p) {
             p.plan(kAfterFarmer).append(hr::kPairLine5, 10);
         },
         straight(10, 5)},
        {"the partner's inventory can take it: pass", [](RolePosition& p) {
             p.plan(kAfterFarmer).appendStraight(7, 12);
             // The partner's inventory has 9 to 5, which beats the 7 without breaking anything, so
             // the after-farmer passes and spares its seven-card straight.
             p.recs(kBeforeFarmer)[3]->appendStraight(5, 9);
         },
         {}},
        {"the partner's inventory only beyond its first three straights: cut", [](RolePosition& p) {
             p.plan(kAfterFarmer).appendStraight(7, 12);
             // The first three entries are no answer: tops 6 and 7 do not beat, and the one topped
             // 9 has only four cards. The fitting straight is fourth and is not seen, so this
             // farmer cuts its own to 12 to 8. Appending in another order would change the result.
             HandRecord& b3 = *p.recs(kBeforeFarmer)[3];
             b3.appendStraight(5, 6);
             b3.appendStraight(5, 7);
             b3.appendStraight(4, 9);
             b3.appendStraight(5, 9);
         },
         straight(12, 5)},
        {"nothing in the plan, the landlord open: pass", [](RolePosition& p) {
             p.recs(kAfterFarmer)[3]->appendStraight(7, 12);
         },
         {}},
        {"nothing in the plan, the landlord near control: cut from the inventory", [](RolePosition& p) {
             p.recs(kAfterFarmer)[3]->appendStraight(7, 12);
             // The landlord's outlook opens the inventory, as it does for the before-farmer;
             // without it the preceding row passes with the same cards.
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         straight(12, 5)},
    };
    runFarmerRows(*this, kAfterFarmer, rows, afterFarmerFollowStraight);
}

// --- pair lines --------------------------------------------------------------

Keys pairLine(int top, int m) {
    // Writes both cards of a pair before going down a key: pairLine(9, 3) is 9, 9, 8, 8, 7, 7. The
    // comparison is by position, so the routines have to write their pairs in this order.
    Keys k;
    for (int r = top; r > top - m; --r) k.insert(k.end(), {static_cast<uint8_t>(r), static_cast<uint8_t>(r)});
    return k;
}

// A line of m pairs topped 7 (8 for some rows) to beat, played by the seat
// `mover` (relative to the deciding seat); the deciding role's plan holds two
// high singles beside what the row gives it; nobody holds a bomb; every
// outlook open.
void pairLineToBeat(RolePosition& p, int role, int m, uint8_t mover) {
    p.hand(kLandlord, 3);
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 3);
    // The role's dealt hand is dropped here, so the two high singles are its whole plan until the
    // row adds a line. Rows for a farmer's last play clear the plan once more to get rid of the
    // singles.
    p.plan(role).clear();
    p.plan(role).append(hr::kSingles, 13);
    p.plan(role).append(hr::kSingles, 14);
    AIObject& ai = p.e.ai();
    ai.lastMoverSeat = mover;
    ai.lastPlayKey = 7;
    // The length is in cards, so 3 pairs are stored as 6 and 6 pairs as 12.
    ai.lastPlayInfo[0] = static_cast<uint8_t>(2 * m);
}

// Unlike the straights, the number of pairs and the mover vary by row. They are fields because the
// common setup needs them before the row's own setup runs.
struct PairLineRow {
    const char* rule;
    int m;
    uint8_t mover;
    enginetest::Setup setup;
    Keys answer;
};

// The same loop as for the straights, with the row's own length and mover passed to the common
// setup.
template <size_t N>
void runPairLineRows(RolePosition& p, int role, const PairLineRow (&rows)[N], void (*follow)(RuleEngineState&)) {
    for (const PairLineRow& row : rows) {
        p.reset();
        pairLineToBeat(p, role, row.m, row.mover);
        row.setup(p);
        follow(p.e);
        EXPECT_EQ(p.written(), row.answer) << row.rule;
    }
}

using FollowPairLineTable = RolePosition;

// Adds one line topped `top` to one of the role's records. The default record, 1, is the one rows
// treat as the plan; 3 is the inventory, and 0 is filled by the rows on the overlap pick.
void line(RolePosition& p, int role, HandGroup g, uint8_t top, int rec = 1) { p.recs(role)[rec]->append(g, top); }

// The after-farmer's 3 pairs with it open; the before-farmer near control at
// one play of `cards` cards, its top in group g at `partnerTop`; the
// after-farmer's own plays of that kind start at `feedTop` (0: none); the
// landlord's inventory holds a 3-pair line topped Q.
void partnerAtLastPlay(RolePosition& p, int cards, HandGroup g, uint8_t partnerTop, uint8_t feedTop) {
    line(p, kLandlord, hr::kPairLine3, 12, 3);
    p.e.ai().beforeFarmerOutlook[1] = 0x40;
    // The dealt singles go before the partner's last group is appended; otherwise it would still
    // have several plays and the feeding rule would not be reached.
    p.hand(kBeforeFarmer, 0);
    p.plan(kBeforeFarmer).append(g, partnerTop);
    // A feedTop of 0 appends nothing at all, so the row tests a kind that is absent and not one of
    // the lowest value.
    if (feedTop) p.recs(kAfterFarmer)[2]->append(g, feedTop);
    // The count is passed apart from the group because they may differ: 4 cards with a triple is
    // the triple and one card it carries.
    p.e.ai().beforeLandlordCardCount = static_cast<uint8_t>(cards);
}

// The landlord's own plan comes first; its inventory is drawn on only when a farmer is a threat.
// Seat 1 is the after-farmer and 2 the before-farmer.
TEST_F(FollowPairLineTable, Landlord) {
    const PairLineRow rows[] = {
        {"equal", 3, 1, [](RolePosition& p) { line(p, kLandlord, hr::kPairLine3, 9); }, pairLine(9, 3)},
        {"equal not above the play: pass", 3, 1, [](RolePosition& p) { line(p, kLandlord, hr::kPairLine3, 7); }, {}},
        {"3 pairs: the top three pairs of a 6-pair line", 3, 1,
         [](RolePosition& p) { line(p, kLandlord, hr::kPairLine6, 12); }, pairLine(12, 3)},
        {"cut a line one pair longer from its top - 1", 3, 1,
         [](RolePosition& p) { line(p, kLandlord, hr::kPairLine4, 10); }, pairLine(9, 3)},
        {"cut from its top when top - 1 does not beat", 3, 1,
         [](RolePosition& p) { line(p, kLandlord, hr::kPairLine4, 8); }, pairLine(8, 3)},
        {"the landlord does not cut a 5-pair line to three: pass", 3, 1,
         [](RolePosition& p) { line(p, kLandlord, hr::kPairLine5, 12); }, {}},
        {"6 pairs: equal", 6, 1, [](RolePosition& p) { line(p, kLandlord, hr::kPairLine6, 12); }, pairLine(12, 6)},
        {"6 pairs are never cut: pass", 6, 1,
         [](RolePosition& p) {
             line(p, kLandlord, hr::kPairLine6, 12);
             // A line of 7 pairs is written straight into the record's bytes as count, length and
             // top. Its top six pairs, 14 to 9, would beat the play.
             p.plan(kLandlord).bytes[hr::kLongPairLineCount] = 1;
             p.plan(kLandlord).bytes[hr::kLongPairLineLength] = 7;
             p.plan(kLandlord).bytes[hr::kLongPairLineTop] = 14;
             // Raises the play to 12 so that the landlord's own 6-pair line topped 12 only ties.
             // That leaves a cut of the 7-pair line as the sole way to win, and the pass shows it
             // is not used.
             p.e.ai().lastPlayKey = 12;
         },
         {}},
        {"both farmers open: pass, though the partner is at one play the after-farmer can feed", 3, 1,
         [](RolePosition& p) {
             // The partner's 14 over the after-farmer's 5 is the same feed that makes the landlord
             // cut a straight. For pair lines it is not enough while both outlooks are open.
             line(p, kLandlord, hr::kPairLine3, 12, 3);
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kSingles, 14);
             p.recs(kAfterFarmer)[2]->append(hr::kSingles, 5);
             p.e.ai().beforeLandlordCardCount = 1;
         },
         {}},
        {"a play of 7 pairs: nothing", 7, 1, [](RolePosition& p) { line(p, kLandlord, hr::kPairLine3, 12, 3); }, {}},
        {"the after-farmer's play, near control: the inventory's line", 3, 1,
         [](RolePosition& p) {
             line(p, kLandlord, hr::kPairLine3, 12, 3);
             // The mover near control is reason enough by itself; no feeding position is set up in
             // this row.
             p.e.ai().afterFarmerOutlook[1] = 0x40;
         },
         pairLine(12, 3)},
        {"the after-farmer's play, open, the partner near control at one play it cannot feed: pass", 3, 1,
         [](RolePosition& p) {
             line(p, kLandlord, hr::kPairLine3, 12, 3);
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kSingles, 4);
             // The after-farmer's lowest single is a 5 and the partner's last a 4, so the lead
             // would already be too high for it. The partner's outlook alone does not bring out
             // the inventory's line.
             p.recs(kAfterFarmer)[2]->append(hr::kSingles, 5);
             p.e.ai().beforeLandlordCardCount = 1;
         },
         {}},
        {"the after-farmer's play, open, the partner at one play it can feed: the inventory's line", 3, 1,
         [](RolePosition& p) {
             line(p, kLandlord, hr::kPairLine3, 12, 3);
             // This setting is what differs from the row where both farmers are open: with the
             // partner near control, the 5 that feeds its 14 now counts and the line topped 12 is
             // played.
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kSingles, 14);
             p.recs(kAfterFarmer)[2]->append(hr::kSingles, 5);
             p.e.ai().beforeLandlordCardCount = 1;
         },
         pairLine(12, 3)},
        {"the partner's last single not above the after-farmer's lowest: pass", 3, 1,
         [](RolePosition& p) { partnerAtLastPlay(p, 1, hr::kSingles, 9, 9); }, {}},
        {"the partner's last pair above the after-farmer's lowest pair: the inventory's line", 3, 1,
         [](RolePosition& p) { partnerAtLastPlay(p, 2, hr::kPairs, 10, 5); }, pairLine(12, 3)},
        {"the partner's last pair, the after-farmer without a pair: pass", 3, 1,
         [](RolePosition& p) { partnerAtLastPlay(p, 2, hr::kPairs, 10, 0); }, {}},
        {"the partner's last pair not above the after-farmer's: pass", 3, 1,
         [](RolePosition& p) { partnerAtLastPlay(p, 2, hr::kPairs, 10, 10); }, {}},
        {"the partner's last 4 cards, a triple above the after-farmer's: the inventory's line", 3, 1,
         [](RolePosition& p) { partnerAtLastPlay(p, 4, hr::kTriples, 10, 5); }, pairLine(12, 3)},
        {"the partner's last 4 cards, the after-farmer without a triple: pass", 3, 1,
         [](RolePosition& p) { partnerAtLastPlay(p, 4, hr::kTriples, 10, 0); }, {}},
        {"the partner's last triple not above the after-farmer's: pass", 3, 1,
         [](RolePosition& p) { partnerAtLastPlay(p, 3, hr::kTriples, 10, 10); }, {}},
        {"the before-farmer's play, near control: the inventory's line", 4, 2,
         [](RolePosition& p) {
             line(p, kLandlord, hr::kPairLine4, 12, 3);
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
         },
         pairLine(12, 4)},
        {"the before-farmer's play, just below near control: pass", 4, 2,
         [](RolePosition& p) {
             line(p, kLandlord, hr::kPairLine4, 12, 3);
             // One below 0x40, which shows the edge is inclusive: the row before has 0x40 and
             // plays.
             p.e.ai().beforeFarmerOutlook[1] = 0x3F;
         },
         {}},
        {"the before-farmer's play, near control, the landlord armed against several plays: pass", 4, 2,
         [](RolePosition& p) {
             line(p, kLandlord, hr::kPairLine4, 12, 3);
             // A bomb in the landlord's plan while the before-farmer still has its three dealt
             // singles. The landlord can stop it later, so the inventory's line is not spent even
             // at 0x40.
             p.plan(kLandlord).append(hr::kBombs, 5);
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
         },
         {}},
        {"the after-farmer's play, just below near control: pass", 4, 1,
         [](RolePosition& p) {
             line(p, kLandlord, hr::kPairLine4, 12, 3);
             p.e.ai().afterFarmerOutlook[1] = 0x3F;
         },
         {}},
        {"the after-farmer's play, near control, the landlord armed against several plays: pass", 4, 1,
         [](RolePosition& p) {
             line(p, kLandlord, hr::kPairLine4, 12, 3);
             p.plan(kLandlord).append(hr::kBombs, 5);
             p.e.ai().afterFarmerOutlook[1] = 0x40;
         },
         {}},
        {"the before-farmer's play, it open, the after-farmer in control: pass", 4, 2,
         [](RolePosition& p) {
             line(p, kLandlord, hr::kPairLine4, 12, 3);
             // The farmer in control is not the one who played, and it does not count: for the
             // before-farmer's play only that farmer's outlook is looked at.
             p.e.ai().afterFarmerOutlook[1] = 0x80;
         },
         {}},
    };
    runPairLineRows(*this, kLandlord, rows, landlordFollowPairLine);
}

// Seat 1 is the landlord and 2 the partner. The rows go from a single play left, through the
// partner's lines, to the landlord's.
TEST_F(FollowPairLineTable, BeforeFarmer) {
    const PairLineRow rows[] = {
        {"one play left: a 4-pair line cut to three", 3, 1,
         [](RolePosition& p) {
             p.plan(kBeforeFarmer).clear();
             // The line is 10, 9, 8, 7. Starting one below the top gives 9, 8, 7, which beats the
             // 7 and keeps the pair of 10s as the last play.
             line(p, kBeforeFarmer, hr::kPairLine4, 10);
         },
         pairLine(9, 3)},
        {"one play left: a 6-pair line cut to five from top - 1", 5, 1,
         [](RolePosition& p) {
             p.plan(kBeforeFarmer).clear();
             // Six pairs, 12 to 7, answer five from the 11 down: 11 to 7, with the pair of 12s
             // held back.
             line(p, kBeforeFarmer, hr::kPairLine6, 12);
         },
         pairLine(11, 5)},
        {"one play left: a 6-pair line answers 6 pairs whole", 6, 1,
         [](RolePosition& p) {
             p.plan(kBeforeFarmer).clear();
             line(p, kBeforeFarmer, hr::kPairLine6, 12);
         },
         pairLine(12, 6)},
        {"one play left: a 5-pair line answers 5 pairs whole", 5, 1,
         [](RolePosition& p) {
             p.plan(kBeforeFarmer).clear();
             line(p, kBeforeFarmer, hr::kPairLine5, 10);
         },
         pairLine(10, 5)},
        {"one play left: a 4-pair line answers 4 pairs whole", 4, 1,
         [](RolePosition& p) {
             p.plan(kBeforeFarmer).clear();
             line(p, kBeforeFarmer, hr::kPairLine4, 10);
         },
         pairLine(10, 4)},
        {"one play left: a 5-pair line cut to four from top - 1", 4, 1,
         [](RolePosition& p) {
             p.plan(kBeforeFarmer).clear();
             // The pairs are 10 to 6, and four from the 9 down are 9 to 6. The highest pair is
             // again the one left over.
             line(p, kBeforeFarmer, hr::kPairLine5, 10);
         },
         pairLine(9, 4)},
        {"one play left: a 3-pair line answers 3 pairs whole", 3, 1,
         [](RolePosition& p) {
             p.plan(kBeforeFarmer).clear();
             line(p, kBeforeFarmer, hr::kPairLine3, 9);
         },
         pairLine(9, 3)},
        {"one play left: the top three pairs of a 6-pair line", 3, 1,
         [](RolePosition& p) {
             p.plan(kBeforeFarmer).clear();
             // Against three pairs the six are split in halves: 12 to 10 are played, and 9 to 7
             // remain as a complete 3-pair line, so nothing is left loose.
             line(p, kBeforeFarmer, hr::kPairLine6, 12);
         },
         pairLine(12, 3)},
        {"the partner's 6 pairs: pass", 6, 2,
         [](RolePosition& p) {
             line(p, kBeforeFarmer, hr::kPairLine6, 12);
             // The farmer's own outlook is set, which for three pairs would let it overtake its
             // partner. For the partner's six pairs it passes all the same.
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
         },
         {}},
        {"the partner's 3 pairs, the partner near control: pass", 3, 2,
         [](RolePosition& p) {
             line(p, kBeforeFarmer, hr::kPairLine3, 9);
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
             // With the partner's outlook set as well, the farmer gives way. Without this setting
             // the same cards are played, as a later row shows.
             p.e.ai().afterFarmerOutlook[1] = 0x40;
         },
         {}},
        {"the partner's 3 pairs, itself open: pass", 3, 2,
         [](RolePosition& p) { line(p, kBeforeFarmer, hr::kPairLine3, 9); }, {}},
        {"the partner's 3 pairs, itself near control, the partner open: equal", 3, 2,
         [](RolePosition& p) {
             line(p, kBeforeFarmer, hr::kPairLine3, 9);
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
         },
         pairLine(9, 3)},
        {"the partner's 3 pairs, itself near control: the top of a 6-pair line", 3, 2,
         [](RolePosition& p) {
             // Taking the top half of a 6-pair line is not treated as a cut, because a whole
             // 3-pair line remains. That is why it is allowed against the partner while the 4-pair
             // line in the next row is not.
             line(p, kBeforeFarmer, hr::kPairLine6, 12);
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
         },
         pairLine(12, 3)},
        {"the partner's 3 pairs, itself near control: never a cut", 3, 2,
         [](RolePosition& p) {
             line(p, kBeforeFarmer, hr::kPairLine4, 10);
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
         },
         {}},
        {"the landlord's 3 pairs: equal", 3, 1, [](RolePosition& p) { line(p, kBeforeFarmer, hr::kPairLine3, 9); },
         pairLine(9, 3)},
        {"the landlord's 3 pairs: a 4-pair line cut", 3, 1,
         [](RolePosition& p) { line(p, kBeforeFarmer, hr::kPairLine4, 10); }, pairLine(9, 3)},
        {"the landlord's 3 pairs: a 5-pair line cut from top - 2", 3, 1,
         [](RolePosition& p) { line(p, kBeforeFarmer, hr::kPairLine5, 12); }, pairLine(10, 3)},
        {"the landlord's 3 pairs: a 5-pair line cut from top - 1 when top - 2 does not beat", 3, 1,
         [](RolePosition& p) { line(p, kBeforeFarmer, hr::kPairLine5, 9); }, pairLine(8, 3)},
        {"the landlord's 3 pairs, nothing in the plan: the inventory's line", 3, 1,
         [](RolePosition& p) { line(p, kBeforeFarmer, hr::kPairLine3, 12, 3); }, pairLine(12, 3)},
        {"the landlord's 3 pairs, nothing to cut: the bomb decision", 3, 1,
         [](RolePosition& p) {
             // Neither plan nor inventory has a line, so the bomb decision is the last resort. Of
             // the two bombs the lower, the 5s, is played and the 9s are kept.
             p.plan(kBeforeFarmer).append(hr::kBombs, 5);
             p.plan(kBeforeFarmer).append(hr::kBombs, 9);
         },
         Keys{5, 5, 5, 5}},
        {"near control: the bomb decision comes before the cut", 4, 1,
         [](RolePosition& p) {
             p.hand(kLandlord, 2);
             // Cutting this line would give 9 to 6 against the four pairs. With the farmer's own
             // outlook set, the bomb decision is asked first and the line stays whole.
             line(p, kBeforeFarmer, hr::kPairLine5, 10);
             p.plan(kBeforeFarmer).append(hr::kBombs, 5);
             p.plan(kBeforeFarmer).append(hr::kBombs, 9);
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
         },
         Keys{5, 5, 5, 5}},
        {"the landlord's 3 pairs: the inventory's first 3-pair line from its top, a 4-pair line beside it", 3, 1,
         [](RolePosition& p) {
             line(p, kBeforeFarmer, hr::kPairLine3, 12, 3);
             // The longer line at the same top does not move the start: this farmer plays 12 to
             // 10. The after-farmer's overlap pick would step down in such a case.
             line(p, kBeforeFarmer, hr::kPairLine4, 12, 3);
         },
         pairLine(12, 3)},
        {"the landlord's 6 pairs: equal", 6, 1, [](RolePosition& p) { line(p, kBeforeFarmer, hr::kPairLine6, 12); },
         pairLine(12, 6)},
        {"the landlord's 6 pairs, nothing in the plan: the inventory's line", 6, 1,
         [](RolePosition& p) { line(p, kBeforeFarmer, hr::kPairLine6, 13, 3); }, pairLine(13, 6)},
    };
    runPairLineRows(*this, kBeforeFarmer, rows, beforeFarmerFollowPairLine);
}

// Here seat 2 is the landlord and 1 the partner, the reverse of the table above. The overlap rows
// fix at which pair the answer starts when several lines share a top.
TEST_F(FollowPairLineTable, AfterFarmer) {
    const PairLineRow rows[] = {
        {"the landlord's 3 pairs: equal", 3, 2, [](RolePosition& p) { line(p, kAfterFarmer, hr::kPairLine3, 9); },
         pairLine(9, 3)},
        {"the partner's 3 pairs, itself open: pass", 3, 1,
         [](RolePosition& p) { line(p, kAfterFarmer, hr::kPairLine3, 9); }, {}},
        {"the partner's 3 pairs, itself near control, the partner open: equal", 3, 1,
         [](RolePosition& p) {
             line(p, kAfterFarmer, hr::kPairLine3, 9);
             p.e.ai().afterFarmerOutlook[1] = 0x40;
         },
         pairLine(9, 3)},
        {"the partner's inventory can take it: pass rather than cut", 3, 2,
         [](RolePosition& p) {
             line(p, kAfterFarmer, hr::kPairLine4, 10);
             // The partner's inventory line topped 9 beats the play whole, so this farmer passes
             // and does not break its 4-pair line.
             line(p, kBeforeFarmer, hr::kPairLine3, 9, 3);
         },
         {}},
        {"the partner's inventory line not above the play: cut", 3, 2,
         [](RolePosition& p) {
             line(p, kAfterFarmer, hr::kPairLine4, 10);
             // A line topped 7 only ties, so the partner cannot take the play and the cut to 9, 8,
             // 7 goes ahead.
             line(p, kBeforeFarmer, hr::kPairLine3, 7, 3);
         },
         pairLine(9, 3)},
        {"4 pairs, overlap pick: a 5-pair line at the same top, from top - 1", 4, 2,
         [](RolePosition& p) {
             // Both lines are readings of the same pairs, 10 to 6. Starting at 9 takes 9 to 6, the
             // lower four, and keeps the pair of 10s.
             line(p, kAfterFarmer, hr::kPairLine4, 10, 0);
             line(p, kAfterFarmer, hr::kPairLine5, 10, 0);
         },
         pairLine(9, 4)},
        {"4 pairs, overlap pick: top - 1 of a shared top still beats", 4, 2,
         [](RolePosition& p) {
             // A shared top of 9 steps down to 8, which is still above the 7, so the lower start
             // is used.
             line(p, kAfterFarmer, hr::kPairLine4, 9, 0);
             line(p, kAfterFarmer, hr::kPairLine5, 9, 0);
         },
         pairLine(8, 4)},
        {"4 pairs, overlap pick: top - 1 of a shared top does not beat, from the top", 4, 2,
         [](RolePosition& p) {
             // With a shared top of 8 the step down would give 7, a tie, so the pick stays at 8
             // and plays 8 to 5.
             line(p, kAfterFarmer, hr::kPairLine4, 8, 0);
             line(p, kAfterFarmer, hr::kPairLine5, 8, 0);
         },
         pairLine(8, 4)},
        {"4 pairs, overlap pick: a line not above the play gives nothing", 4, 2,
         [](RolePosition& p) { line(p, kAfterFarmer, hr::kPairLine4, 7, 0); }, {}},
        {"3 pairs, overlap pick: a 5-pair line at the same top without a 4-pair line, from the top", 3, 2,
         [](RolePosition& p) {
             // For three pairs the step down depends on a 4-pair line at the same top. Without
             // one, the 5-pair line alone does not shift the start and 10, 9, 8 are played.
             line(p, kAfterFarmer, hr::kPairLine3, 10, 0);
             line(p, kAfterFarmer, hr::kPairLine5, 10, 0);
         },
         pairLine(10, 3)},
        {"4 pairs, overlap pick: a 4-pair line alone, from its top", 4, 2,
         [](RolePosition& p) { line(p, kAfterFarmer, hr::kPairLine4, 10, 0); }, pairLine(10, 4)},
        {"4 pairs, overlap pick on the working inventory", 4, 2,
         [](RolePosition& p) { line(p, kAfterFarmer, hr::kPairLine4, 10, 3); }, pairLine(10, 4)},
        {"3 pairs, overlap pick: 4- and 5-pair lines at the same top, from top - 2", 3, 2,
         [](RolePosition& p) {
             // The five pairs are 10 to 6. With lines of 4 and 5 at this top the pick goes down by
             // 2 and plays 8, 7, 6, so the pairs of 10 and 9 stay in hand.
             line(p, kAfterFarmer, hr::kPairLine3, 10, 0);
             line(p, kAfterFarmer, hr::kPairLine4, 10, 0);
             line(p, kAfterFarmer, hr::kPairLine5, 10, 0);
         },
         pairLine(8, 3)},
        {"3 pairs, overlap pick: a 4-pair line at the same top, from top - 1", 3, 2,
         [](RolePosition& p) {
             // With only a 4-pair line beside it, the pick goes down by 1: 9, 8, 7 out of 10 to 7.
             line(p, kAfterFarmer, hr::kPairLine3, 10, 0);
             line(p, kAfterFarmer, hr::kPairLine4, 10, 0);
         },
         pairLine(9, 3)},
        {"3 pairs, overlap pick: top - 2 does not beat, the working inventory steps up", 3, 2,
         [](RolePosition& p) {
             // Raised from 7 to 8 so that the start two below the top, 10 - 2 = 8, ties and fails;
             // one step higher, 9, is the lowest start that beats.
             p.e.ai().lastPlayKey = 8;
             // Both records get the same three lines: the pick on record 0 fails, and the one on
             // record 3 can then move up to 9.
             for (int rec : {0, 3}) {
                 line(p, kAfterFarmer, hr::kPairLine3, 10, rec);
                 line(p, kAfterFarmer, hr::kPairLine4, 10, rec);
                 line(p, kAfterFarmer, hr::kPairLine5, 10, rec);
             }
         },
         pairLine(9, 3)},
        {"3 pairs, nothing to cut: no bomb decision, the armed farmer keeps its bomb", 3, 2,
         [](RolePosition& p) {
             // The before-farmer bombs the landlord's three pairs when it has no line. This farmer
             // passes with a bomb in its plan, although byte 2 and the landlord's top single are
             // set as in the straight row where it does bomb.
             p.plan(kAfterFarmer).append(hr::kBombs, 5);
             p.e.ai().afterFarmerOutlook[2] = 1;
             p.e.ai().landlordTopSingle = 14;
         },
         {}},
        {"5 pairs, nothing in the plan: the inventory's line", 5, 2,
         [](RolePosition& p) { line(p, kAfterFarmer, hr::kPairLine5, 12, 3); }, pairLine(12, 5)},
    };
    runPairLineRows(*this, kAfterFarmer, rows, afterFarmerFollowPairLine);
}

// --- bombs -------------------------------------------------------------------

// The after-farmer's bomb of 5s to beat; the landlord's plan holds the 9s
// and two high singles (2 plays, one bomb); each farmer three low singles
// and no bomb; every outlook open.
void bombToBeat(RolePosition& p) {
    // The bomb is not among the 2 plays; the two singles are. Like the landlord's straight setup
    // this only appends, so it needs a position that was just reset.
    p.plan(kLandlord).append(hr::kBombs, 9);
    p.plan(kLandlord).append(hr::kSingles, 13);
    p.plan(kLandlord).append(hr::kSingles, 14);
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 3);
    AIObject& ai = p.e.ai();
    ai.lastMoverSeat = 1;
    // Four 5s, so a bomb must be higher than 5 to answer; the 9s are.
    ai.lastPlayKey = 5;
    ai.lastPlayInfo[0] = 4;
}
// The after-farmer in control and down to `plan` (one play): the landlord
// answers by its bomb-back decision.
void afterFarmerLast(RolePosition& p, std::initializer_list<uint8_t> singles, std::initializer_list<uint8_t> pairs,
                     std::initializer_list<uint8_t> triples) {
    // Only the plan is replaced. The mover stays at seat 1 from the common setup, so this farmer's
    // bomb is the one to beat, and a row may change the outlook again after the call.
    HandRecord& a = p.plan(kAfterFarmer);
    a.clear();
    for (uint8_t v : singles) a.append(hr::kSingles, v);
    for (uint8_t v : pairs) a.append(hr::kPairs, v);
    for (uint8_t v : triples) a.append(hr::kTriples, v);
    p.e.ai().afterFarmerOutlook[1] = 0x80;
}
void beforeFarmerLast(RolePosition& p, std::initializer_list<uint8_t> singles, std::initializer_list<uint8_t> pairs,
                      std::initializer_list<uint8_t> triples) {
    // The counterpart for the other farmer. It makes this farmer the mover but leaves its outlook
    // open, since the rules for its bomb are reached without one.
    HandRecord& b = p.plan(kBeforeFarmer);
    b.clear();
    for (uint8_t v : singles) b.append(hr::kSingles, v);
    for (uint8_t v : pairs) b.append(hr::kPairs, v);
    for (uint8_t v : triples) b.append(hr::kTriples, v);
    p.e.ai().lastMoverSeat = 2;
}

// The landlord's singles become 3, 4 and A: two below a farmers' card of 10.
void lowSingles(RolePosition& p) {
    HandRecord& l = p.plan(kLandlord);
    // Setting the count byte to 0 drops the 13 and 14 at once, and the appends then fill the group
    // from its start.
    l.bytes[hr::kSingles.offset] = 0;
    for (uint8_t v : {3, 4, 14}) l.append(hr::kSingles, v);
}

using LandlordFollowBombTable = RolePosition;

TEST_F(LandlordFollowBombTable, Rules) {
    // The answer of most playing rows. Where the landlord also holds 10s, 11s or 12s, it shows
    // that the lowest bomb above the play is chosen.
    const Keys nines{9, 9, 9, 9};
    struct Row {
        const char* rule;
        enginetest::Setup setup;
        Keys answer;
    };
    const Row rows[] = {
        {"one play left: its bomb above the play", [](RolePosition& p) {
             // Cuts the count of singles from 2 to 1, so the plan is one play beside the bomb. The
             // landlord then bombs without weighing what the farmers hold.
             p.plan(kLandlord).bytes[hr::kSingles.offset] = 1;
         },
         nines},
        {"one play left, its only bomb below the play: the rocket", [](RolePosition& p) {
             p.plan(kLandlord).bytes[hr::kSingles.offset] = 1;
             // Overwrites the key of the only bomb, turning the 9s into 4s, which lie below the
             // 5s. The rocket, stored under the small joker and written as both jokers, is what
             // still beats them.
             p.plan(kLandlord).bytes[hr::kBombs.offset + 2] = 4;
             p.plan(kLandlord).append(hr::kRocket, kEngineSmallJoker);
         },
         Keys{kEngineSmallJoker, kEngineBigJoker}},
        {"the before-farmer's bomb, it at one play, its lowest single a 3", [](RolePosition& p) {
             beforeFarmerLast(p, {3}, {}, {});
         },
         nines},
        {"the before-farmer's bomb, at more plays than the landlord's bombs: pass", [](RolePosition& p) {
             // Two singles are 2 plays against one bomb, so the farmer would outlast the
             // landlord's bombs and the 9s are kept.
             beforeFarmerLast(p, {3, 12}, {}, {});
         },
         {}},
        {"the before-farmer's bomb, 4 plays against 4 bombs (counted as 3): pass", [](RolePosition& p) {
             // With the 9s this makes four bombs. The count stops at 3, so the farmer's 4 plays
             // are still too many; the next row has 3 plays against the same bombs and is
             // answered.
             for (uint8_t b : {10, 11, 12}) p.plan(kLandlord).append(hr::kBombs, b);
             beforeFarmerLast(p, {3, 4, 6, 12}, {}, {});
         },
         {}},
        {"the before-farmer's bomb, 3 plays against 4 bombs: bomb back", [](RolePosition& p) {
             for (uint8_t b : {10, 11, 12}) p.plan(kLandlord).append(hr::kBombs, b);
             beforeFarmerLast(p, {3, 4, 12}, {}, {});
         },
         nines},
        {"the before-farmer at one play: its lowest triple 3s with its top pair, no top single", [](RolePosition& p) {
             // The triple carries the 9, so this is one play and the 9 is not judged as a last
             // single.
             beforeFarmerLast(p, {9}, {}, {3});
             // With the top pair known and no top single set, the triple of 3s is held to be
             // beatable. The next row leaves this out and passes with the same cards.
             p.e.ai().beforeLandlordTopPair = 14;
         },
         nines},
        {"... without its top pair: a triple held, pass", [](RolePosition& p) { beforeFarmerLast(p, {9}, {}, {3}); },
         {}},
        {"... its last pair 3s", [](RolePosition& p) { beforeFarmerLast(p, {}, {3}, {}); }, nines},
        {"... its last single a 4: pass", [](RolePosition& p) { beforeFarmerLast(p, {4}, {}, {}); }, {}},
        {"a farmer holds a bomb: pass", [](RolePosition& p) {
             beforeFarmerLast(p, {3}, {}, {});
             // The bomb sits with the farmer who did not play, and it is still enough to keep a
             // landlord with one bomb from answering.
             p.plan(kAfterFarmer).append(hr::kBombs, 12);
         },
         {}},
        {"a farmer holds a bomb, the landlord three: bomb back", [](RolePosition& p) {
             // Together with the 9s these are three bombs, enough to go ahead although a farmer
             // can bomb again.
             for (uint8_t b : {10, 11}) p.plan(kLandlord).append(hr::kBombs, b);
             beforeFarmerLast(p, {3}, {}, {});
             p.plan(kAfterFarmer).append(hr::kBombs, 12);
         },
         nines},
        {"the farmers' last card known: pass", [](RolePosition& p) {
             beforeFarmerLast(p, {3}, {}, {});
             p.e.ai().farmerTopSingle = 14;
         },
         {}},
        {"the farmers' last card known, byte 2 of its outlook set: bomb back", [](RolePosition& p) {
             beforeFarmerLast(p, {3}, {}, {});
             p.e.ai().farmerTopSingle = 14;
             // The only difference from the row before: with this byte set, the known last card no
             // longer holds the landlord back.
             p.e.ai().landlordOutlook[2] = 1;
         },
         nines},
        {"the after-farmer in control at one play, its last single below 6", [](RolePosition& p) {
             // The limits are wider for this farmer in control than for the before-farmer: a
             // single of 5 and a pair of 4s are answered here, while there a single 4 is already a
             // pass.
             afterFarmerLast(p, {5}, {}, {});
         },
         nines},
        {"... its last single a 6: pass", [](RolePosition& p) { afterFarmerLast(p, {6}, {}, {}); }, {}},
        {"... its last pair 4s", [](RolePosition& p) { afterFarmerLast(p, {}, {4}, {}); }, nines},
        {"... its last pair 5s: pass", [](RolePosition& p) { afterFarmerLast(p, {}, {5}, {}); }, {}},
        {"... its triple 3s with its top pair, no top single", [](RolePosition& p) {
             afterFarmerLast(p, {9}, {}, {3});
             p.e.ai().afterLandlordTopPair = 14;
         },
         nines},
        {"... its triple 3s with its top single: a triple held, pass", [](RolePosition& p) {
             afterFarmerLast(p, {9}, {}, {3});
             p.e.ai().afterLandlordTopPair = 14;
             // A known top single cancels what the top pair allowed in the row before, so the
             // triple counts as held again.
             p.e.ai().afterLandlordTopSingle = 9;
         },
         {}},
        {"the after-farmer near control at one play: pass", [](RolePosition& p) {
             afterFarmerLast(p, {5}, {}, {});
             // Has to come after the helper, which sets 0x80. Near control is not enough for the
             // bomb back; the same last 5 is answered only in full control.
             p.e.ai().afterFarmerOutlook[1] = 0x40;
         },
         {}},
        {"in control at one card, 2 plays: few singles below the farmers' card: bomb back", [](RolePosition& p) {
             afterFarmerLast(p, {5, 6}, {}, {});
             // The card count is set by hand to 1 while the plan has two singles, so the row
             // passes by the one-play rule and reaches the one for a single card.
             p.e.ai().afterLandlordCardCount = 1;
             p.e.ai().landlordHoldsTopSingle = 14;
             // The landlord's singles are 13 and 14, so none lies below the farmers' 10 and
             // nothing of its own could be caught.
             p.e.ai().farmerTopSingle = 10;
             p.e.ai().landlordOutlook[2] = 1;
         },
         nines},
        {"... 2 singles below the card and no kicker slot: pass", [](RolePosition& p) {
             afterFarmerLast(p, {5, 6}, {}, {});
             // Must follow the common setup, whose 13 and 14 it replaces. The 3 and 4 now lie
             // below the 10, and with no triple to carry one of them the landlord passes.
             lowSingles(p);
             p.e.ai().afterLandlordCardCount = 1;
             p.e.ai().landlordHoldsTopSingle = 14;
             p.e.ai().farmerTopSingle = 10;
             p.e.ai().landlordOutlook[2] = 1;
         },
         {}},
        {"... 2 singles below the card and a triple to carry one: bomb back", [](RolePosition& p) {
             afterFarmerLast(p, {5, 6}, {}, {});
             lowSingles(p);
             // The triple of 8s can carry one of the two low singles, which leaves one below the
             // 10, few enough to bomb back.
             p.plan(kLandlord).append(hr::kTriples, 8);
             p.e.ai().afterLandlordCardCount = 1;
             p.e.ai().landlordHoldsTopSingle = 14;
             p.e.ai().farmerTopSingle = 10;
             p.e.ai().landlordOutlook[2] = 1;
         },
         nines},
    };
    for (const Row& row : rows) {
        // The helpers append to plans and override fields, so this table too needs a fresh
        // position, then the common setup, then the row.
        reset();
        bombToBeat(*this);
        row.setup(*this);
        landlordFollowBomb(e);
        EXPECT_EQ(written(), row.answer) << row.rule;
    }
}

}  // namespace
