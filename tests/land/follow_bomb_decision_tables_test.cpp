// The landlord's and the before-farmer's bomb decisions against any play, one
// row per rule, each on the position that reaches it.
#include "FollowBombDecisions.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

using namespace gameai;
using enginetest::DecisionRow;
using enginetest::RolePosition;
using enginetest::runDecisionRows;

namespace {

using Row = DecisionRow;
using LandlordBombDecision = RolePosition;
using BeforeFarmerBombDecision = RolePosition;

// Common start for the landlord's short-hand rows: three plays each and no bombs. The mover seat
// counts from the player who decides, so for the landlord 1 is the after-farmer and 2 the
// before-farmer.
void threeEach(RolePosition& p) {
    p.hand(kLandlord, 3);
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 3);
    p.e.ai().lastMoverSeat = 2;
}

TEST_F(LandlordBombDecision, FewPlays) {
    // Each row's change is applied on top of threeEach, and a second call of hand replaces that
    // role's first one. The opening rows compare plays with bombs: one play with two bombs is
    // enough to bomb. Once a farmer is out, two plays with three bombs no longer are, while one
    // play with two bombs still is.
    const Row rows[] = {
        {"no bomb", enginetest::noChange, false},
        {"plays below bombs", [](RolePosition& p) { p.hand(kLandlord, 1, {7, 8}); }, true},
        {"plays below bombs, two plays and a farmer out",
         [](RolePosition& p) { p.hand(kLandlord, 2, {7, 8, 9}), p.hand(kAfterFarmer, 0); }, false},
        {"plays below bombs, one play and a farmer out",
         [](RolePosition& p) { p.hand(kLandlord, 1, {7, 8}), p.hand(kBeforeFarmer, 0); }, true},
        {"one play, a bomb nobody tops", [](RolePosition& p) { p.hand(kLandlord, 1, {}, true); }, true},
        {"one play, a bomb a farmer tops", [](RolePosition& p) {
             // The landlord's 7 is topped by the before-farmer's 9, so being one play from the end
             // is not enough by itself.
             p.hand(kLandlord, 1, {7});
             p.recs(kBeforeFarmer)[3]->append(hr::kBombs, 9);
         }, false},
        {"one play, toppable, but the landlord's top single", [](RolePosition& p) {
             // Same toppable bomb as in the row above, but a nonzero top single mark lets the
             // landlord bomb anyway.
             p.hand(kLandlord, 1, {7});
             p.recs(kBeforeFarmer)[3]->append(hr::kBombs, 9);
             p.e.ai().landlordHoldsTopSingle = 14;
         }, true},
        {"one play, toppable, its last single stands", [](RolePosition& p) {
             // Zero plays plus the appended 13 gives a one-play plan whose single is known, where
             // hand would have put in a 3. The row needs three things together: the 13 is not
             // below the farmers' 13, that farmer key is set, and entry 3 of the before-farmer's
             // duel table is nonzero. The next three rows break one of them each.
             p.hand(kLandlord, 0, {7});
             p.plan(kLandlord).append(hr::kSingles, 13);
             p.recs(kBeforeFarmer)[3]->append(hr::kBombs, 9);
             p.e.ai().farmerTopSingle = 13;
             p.e.ai().beforeLandlordDuelTable[3] = 1;
         }, true},
        {"one play, toppable, its last single below the farmer's", [](RolePosition& p) {
             p.hand(kLandlord, 0, {7});
             p.plan(kLandlord).append(hr::kSingles, 13);
             p.recs(kBeforeFarmer)[3]->append(hr::kBombs, 9);
             // With the farmers' key at 14 the single 13 falls short; in the row before, an equal
             // 13 was enough.
             p.e.ai().farmerTopSingle = 14;
             p.e.ai().beforeLandlordDuelTable[3] = 1;
         }, false},
        {"one play, toppable, the before-farmer's singles duel without exchanges", [](RolePosition& p) {
             // Entry 3 of the duel table stays zero here, and that alone turns the result,
             // although the 13 still matches the farmers' key.
             p.hand(kLandlord, 0, {7});
             p.plan(kLandlord).append(hr::kSingles, 13);
             p.recs(kBeforeFarmer)[3]->append(hr::kBombs, 9);
             p.e.ai().farmerTopSingle = 13;
         }, false},
        {"one play, toppable, no farmer one-card key", [](RolePosition& p) {
             // A farmer key of zero means there is none; it must not be read as a key that the 13
             // beats.
             p.hand(kLandlord, 0, {7});
             p.plan(kLandlord).append(hr::kSingles, 13);
             p.recs(kBeforeFarmer)[3]->append(hr::kBombs, 9);
             p.e.ai().beforeLandlordDuelTable[3] = 1;
         }, false},
        {"one bomb, more plays, a farmer out", [](RolePosition& p) {
             // Three plays and one bomb with a farmer out: even the in-control bit in outlook byte
             // 1 does not lead to a bomb.
             p.hand(kLandlord, 3, {7}), p.hand(kBeforeFarmer, 0);
             p.e.ai().landlordOutlook[1] = 0x80;
         }, false},
        {"plays equal to two bombs", [](RolePosition& p) { p.hand(kLandlord, 2, {7, 8}); }, true},
        {"plays equal to two bombs, a farmer out",
         [](RolePosition& p) { p.hand(kLandlord, 2, {7, 8}), p.hand(kAfterFarmer, 0); }, false},
    };
    runDecisionRows(*this, threeEach, rows, landlordBombDecision);
}

// Checks which bomb is written, not just the yes or no. With one play and the bombs 6 and 8 the
// lower one goes out, so the 8 stays in hand.
TEST_F(LandlordBombDecision, WritesItsBomb) {
    threeEach(*this);
    hand(kLandlord, 1, {6, 8});
    // A refusal must end the test here, since written() is only worth comparing after a bomb was
    // chosen.
    ASSERT_TRUE(landlordBombDecision(e));
    EXPECT_EQ(written(), (std::vector<uint8_t>{6, 6, 6, 6}));
}

// One bomb, three plays, the before-farmer's play with two plays left; the
// landlord's outlook byte 2 set and no farmer bomb.
void oneBombAgainstBefore(RolePosition& p) {
    // Three plays against one bomb keeps the position clear of the short-hand rules in FewPlays,
    // so the rows below reach the one-bomb rules.
    p.hand(kLandlord, 3, {7});
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 2);
    p.e.ai().lastMoverSeat = 2;
    p.e.ai().landlordOutlook[2] = 0x40;
}

TEST_F(LandlordBombDecision, OneBombAgainstTheBeforeFarmer) {
    // With byte 2 set the before-farmer's play count decides: at two plays the landlord bombs, at
    // three it does not. The rows called open clear byte 2 and look at the last play instead. A 3
    // is the lowest rank and beats nothing, so a farmer left with only 3s cannot follow once the
    // landlord has the lead.
    const Row rows[] = {
        {"no farmer bomb, byte 2", enginetest::noChange, true},
        {"the before-farmer at 3 plays", [](RolePosition& p) { p.hand(kBeforeFarmer, 3); }, false},
        {"in control", [](RolePosition& p) {
             // Byte 2 has to be cleared first, or its own rule would already bomb and the control
             // bit would not be tested.
             p.e.ai().landlordOutlook[2] = 0, p.e.ai().landlordOutlook[1] = 0x80;
         }, true},
        {"open: two plays left to the before-farmer",
         [](RolePosition& p) { p.e.ai().landlordOutlook[2] = 0; }, false},
        {"open: its last play is the 3", [](RolePosition& p) {
             p.e.ai().landlordOutlook[2] = 0;
             p.hand(kBeforeFarmer, 1);
         }, true},
        {"open: its last play a 4", [](RolePosition& p) {
             // The hand is emptied before the 4 is added, so that the 4 is the only play left. One
             // rank above the 3 is enough to stop the bomb.
             p.e.ai().landlordOutlook[2] = 0;
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kSingles, 4);
         }, false},
        {"open: its last play the pair of 3s", [](RolePosition& p) {
             p.e.ai().landlordOutlook[2] = 0;
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kPairs, 3);
         }, true},
        {"open: the triple 3 without a top single", [](RolePosition& p) {
             p.e.ai().landlordOutlook[2] = 0;
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kTriples, 3);
         }, true},
        {"open: the triple 3 with its top single", [](RolePosition& p) {
             // The same triple 3 as in the row above, but the farmer's top single mark is set, and
             // the exception for 3s no longer holds.
             p.e.ai().landlordOutlook[2] = 0;
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kTriples, 3);
             p.e.ai().beforeLandlordTopSingle = 14;
         }, false},
        {"open: a single 3 beside a triple", [](RolePosition& p) {
             // The single is a 3 but the triple beside it is a 5, so the plan is not made of 3s
             // alone and the landlord holds back.
             p.e.ai().landlordOutlook[2] = 0;
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kSingles, 3);
             p.plan(kBeforeFarmer).append(hr::kTriples, 5);
         }, false},
        {"open: the after-farmer's outlook", [](RolePosition& p) {
             // The last play is still the single 3 that would allow a bomb; the partner's outlook
             // byte 1 overrides it.
             p.e.ai().landlordOutlook[2] = 0;
             p.hand(kBeforeFarmer, 1);
             p.e.ai().afterFarmerOutlook[1] = 0x40;
         }, false},
        {"open: no bomb in its plan copy", [](RolePosition& p) {
             // The hand still has its bomb 7, but record 4, the plan copy, is empty. This shows
             // that the rule reads the copy.
             p.e.ai().landlordOutlook[2] = 0;
             p.hand(kBeforeFarmer, 1);
             p.recs(kLandlord)[4]->clear();
         }, false},
        {"two farmer bombs", [](RolePosition& p) {
             // Byte 2 and the two plays are unchanged, so only the bombs differ from the first
             // row. They are counted over both farmers: one each makes two.
             p.recs(kAfterFarmer)[3]->append(hr::kBombs, 9);
             p.recs(kBeforeFarmer)[3]->append(hr::kBombs, 10);
         }, false},
    };
    runDecisionRows(*this, oneBombAgainstBefore, rows, landlordBombDecision);
}

// One farmer bomb: the landlord bombs holding both tops and byte 0, with the
// duels and the farmers' keys deciding.
void oneFarmerBomb(RolePosition& p) {
    // Builds on the earlier setup and then clears byte 2, so that its rule cannot settle the
    // result. What is left must all hold for a bomb: byte 0, both top marks, a bomb in the plan
    // copy and both farmers' outlooks open.
    oneBombAgainstBefore(p);
    AIObject& ai = p.e.ai();
    ai.landlordOutlook[2] = 0;
    ai.landlordOutlook[0] = 0x40;
    ai.landlordHoldsTopSingle = 14;
    ai.landlordHoldsTopPair = 13;
    p.recs(kAfterFarmer)[3]->append(hr::kBombs, 9);
}

// Entry 3 of the landlord's duel table stands for singles and entry 6 for pairs; a nonzero value
// is what the row names call lost.
void singlesOpen(RolePosition& p) { p.e.ai().landlordDuelTable[3] = 1; }
void pairsOpen(RolePosition& p) { p.e.ai().landlordDuelTable[6] = 1; }

TEST_F(LandlordBombDecision, OneBombAgainstTheBeforeFarmerWithOneFarmerBomb) {
    // The last rows form a truth table. When pairs are lost, the farmers' two-card key decides: 5
    // stops the bomb and 0 allows it, whatever the singles do. When only singles are lost, the
    // one-card key decides in the same way. With both duels won, a key does no harm.
    const Row rows[] = {
        {"no duel lost", enginetest::noChange, true},
        {"the after-farmer's outlook", [](RolePosition& p) { p.e.ai().afterFarmerOutlook[1] = 0x40; }, false},
        {"the before-farmer's outlook", [](RolePosition& p) { p.e.ai().beforeFarmerOutlook[1] = 0x40; }, false},
        {"no bomb in its plan copy", [](RolePosition& p) { p.recs(kLandlord)[4]->clear(); }, false},
        {"its byte 0 open", [](RolePosition& p) { p.e.ai().landlordOutlook[0] = 0; }, false},
        {"without the top single", [](RolePosition& p) { p.e.ai().landlordHoldsTopSingle = 0; }, false},
        {"without the top pair", [](RolePosition& p) { p.e.ai().landlordHoldsTopPair = 0; }, false},
        {"singles won, pairs lost, a farmer's two-card key",
         [](RolePosition& p) { pairsOpen(p), p.e.ai().farmerLastPair = 5; }, false},
        {"singles won, pairs lost, no two-card key", pairsOpen, true},
        {"singles won, a two-card key, pairs won", [](RolePosition& p) { p.e.ai().farmerLastPair = 5; }, true},
        {"singles lost, no one-card key", singlesOpen, true},
        {"singles lost, a one-card key, pairs won",
         [](RolePosition& p) { singlesOpen(p), p.e.ai().farmerTopSingle = 5; }, false},
        {"singles lost, a one-card key, pairs lost, no two-card key",
         [](RolePosition& p) { singlesOpen(p), pairsOpen(p), p.e.ai().farmerTopSingle = 5; }, true},
        {"singles lost, both keys, pairs lost", [](RolePosition& p) {
             // Compared with the row above, only the two-card key is added, and it turns the
             // result from a bomb to none.
             singlesOpen(p), pairsOpen(p);
             p.e.ai().farmerTopSingle = 5, p.e.ai().farmerLastPair = 5;
         }, false},
    };
    runDecisionRows(*this, oneFarmerBomb, rows, landlordBombDecision);
}

// One bomb against the after-farmer's play, byte 2 set, no farmer bomb.
void oneBombAgainstAfter(RolePosition& p) {
    // The after-farmer keeps three plays here and byte 2 still leads to a bomb, whereas against
    // the before-farmer three plays were too many.
    p.hand(kLandlord, 3, {7});
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 3);
    p.e.ai().lastMoverSeat = 1;
    p.e.ai().landlordOutlook[2] = 0x40;
}

// Open outlook, the after-farmer at two plays with every condition to bomb.
void afterAtTwo(RolePosition& p) {
    // Applied after oneBombAgainstAfter, so byte 2 must be cleared to get past its rule. The duel
    // entry 0 has to be exactly 2: the rows with 1 and with 3 exchanges both expect no bomb.
    p.e.ai().landlordOutlook[2] = 0;
    p.hand(kAfterFarmer, 2);
    p.e.ai().landlordHoldsTopSingle = 14;
    p.e.ai().afterLandlordDuelTable[0] = 2;
}

TEST_F(LandlordBombDecision, OneBombAgainstTheAfterFarmer) {
    // The first group covers byte 2, control and a last play of 3s; the second starts from
    // afterAtTwo and removes one condition per row, so each condition is shown to be needed. A
    // single farmer bomb, here the rocket, already outweighs byte 2.
    const Row rows[] = {
        {"byte 2", enginetest::noChange, true},
        {"a farmer bomb", [](RolePosition& p) { p.recs(kBeforeFarmer)[3]->append(hr::kRocket, 0x5F); }, false},
        {"in control", [](RolePosition& p) {
             p.e.ai().landlordOutlook[2] = 0, p.e.ai().landlordOutlook[1] = 0x80;
         }, true},
        {"open, three plays left to it", [](RolePosition& p) { p.e.ai().landlordOutlook[2] = 0; }, false},
        {"open, its last play the 3",
         [](RolePosition& p) { p.e.ai().landlordOutlook[2] = 0, p.hand(kAfterFarmer, 1); }, true},
        {"open, its last play the 3, the partner's outlook", [](RolePosition& p) {
             // The hand of one play is the single 3, which allows a bomb in the row above; the
             // before-farmer's outlook byte 1 takes that away.
             p.e.ai().landlordOutlook[2] = 0, p.hand(kAfterFarmer, 1);
             p.e.ai().beforeFarmerOutlook[1] = 0x40;
         }, false},
        {"open, its last play the 3, no bomb in the plan copy", [](RolePosition& p) {
             p.e.ai().landlordOutlook[2] = 0, p.hand(kAfterFarmer, 1);
             p.recs(kLandlord)[4]->clear();
         }, false},
        {"open, its last play a 4", [](RolePosition& p) {
             // Zero plays and then the appended 4 replace the 3 that hand would have dealt.
             p.e.ai().landlordOutlook[2] = 0, p.hand(kAfterFarmer, 0);
             p.plan(kAfterFarmer).append(hr::kSingles, 4);
         }, false},
        {"open, its last play the triple 3", [](RolePosition& p) {
             p.e.ai().landlordOutlook[2] = 0, p.hand(kAfterFarmer, 0);
             p.plan(kAfterFarmer).append(hr::kTriples, 3);
         }, true},
        {"open, the triple 3 and its top single", [](RolePosition& p) {
             p.e.ai().landlordOutlook[2] = 0, p.hand(kAfterFarmer, 0);
             p.plan(kAfterFarmer).append(hr::kTriples, 3);
             p.e.ai().afterLandlordTopSingle = 14;
         }, false},
        {"two plays left to it", afterAtTwo, true},
        {"two plays, the rocket in its plan copy", [](RolePosition& p) {
             afterAtTwo(p);
             // Must come after afterAtTwo. The rocket takes the place of the 7, which shows that
             // the plan copy may hold either kind.
             p.hand(kLandlord, 3, {}, true);
         }, true},
        {"two plays, no bomb in the plan copy",
         [](RolePosition& p) { afterAtTwo(p), p.recs(kLandlord)[4]->clear(); }, false},
        {"two plays, the partner's outlook",
         [](RolePosition& p) { afterAtTwo(p), p.e.ai().beforeFarmerOutlook[1] = 0x40; }, false},
        {"two plays, its top single",
         [](RolePosition& p) { afterAtTwo(p), p.e.ai().afterLandlordTopSingle = 14; }, false},
        {"two plays, its top pair",
         [](RolePosition& p) { afterAtTwo(p), p.e.ai().afterLandlordTopPair = 13; }, false},
        {"two plays, the landlord without the top single",
         [](RolePosition& p) { afterAtTwo(p), p.e.ai().landlordHoldsTopSingle = 0; }, false},
        {"two plays, three exchanges",
         [](RolePosition& p) { afterAtTwo(p), p.e.ai().afterLandlordDuelTable[0] = 3; }, false},
        {"two plays, one exchange",
         [](RolePosition& p) { afterAtTwo(p), p.e.ai().afterLandlordDuelTable[0] = 1; }, false},
    };
    runDecisionRows(*this, oneBombAgainstAfter, rows, landlordBombDecision);
}

// Two bombs, four plays, against the after-farmer with its bomb and byte 2;
// nothing else favours a bomb.
void twoBombs(RolePosition& p) {
    // Four plays against two bombs, so the short-hand rules do not apply. The farmer has three
    // plays and one bomb, one play above the limit of bombs + 1 that many rows below test by
    // dropping it to two.
    p.hand(kLandlord, 4, {7, 8});
    p.hand(kAfterFarmer, 3, {9});
    p.hand(kBeforeFarmer, 3);
    AIObject& ai = p.e.ai();
    ai.lastMoverSeat = 1;
    ai.afterFarmerOutlook[2] = 0x40;
    // A total of 5 is too high for two bombs, which keeps the duel rule from firing unless a row
    // writes its own totals.
    ai.landlordDuelTable[0] = 5;
}

// The before-farmer's last play is a 13 and its partner has a 5 to lead under it, so it could go
// out on that lead. The change also brings the before-farmer down to one play, which matters in
// the rows where it made the last move.
void feedableBeforeFarmer(RolePosition& p) {
    p.hand(kBeforeFarmer, 0);
    p.plan(kBeforeFarmer).append(hr::kSingles, 13);
    p.recs(kAfterFarmer)[2]->append(hr::kSingles, 5);
}

TEST_F(LandlordBombDecision, TwoBombs) {
    // The setup expects no bomb, so a true row shows which change is enough on its own. Under byte
    // 2 there are three ways to bomb: the farmer at its bombs + 1, the random bit, or a partner
    // that can be fed.
    const Row rows[] = {
        {"the farmer's bomb and byte 2 hold it back", enginetest::noChange, false},
        {"in control, bombs nobody tops", [](RolePosition& p) {
             // The rocket is added because the after-farmer's 9 would top the 7; with it the
             // landlord's best bomb cannot be beaten.
             p.e.ai().landlordOutlook[1] = 0x80, p.hand(kLandlord, 4, {7}, true);
         }, true},
        {"in control, bombs a farmer tops", [](RolePosition& p) {
             p.e.ai().landlordOutlook[1] = 0x80, p.recs(kBeforeFarmer)[3]->append(hr::kBombs, 10);
         }, false},
        {"byte 2, the farmer at its bombs + 1",
         [](RolePosition& p) { p.e.ai().landlordOutlook[2] = 0x40, p.hand(kAfterFarmer, 2, {9}); }, true},
        {"byte 2, the farmer above its bombs + 1", [](RolePosition& p) { p.e.ai().landlordOutlook[2] = 0x40; },
         false},
        {"byte 2, the random bit", [](RolePosition& p) {
             // Sets the random bit by hand so that the row gives the same result on each run. The
             // farmer is still above its limit, so the bit alone decides.
             p.e.ai().landlordOutlook[2] = 0x40, p.e.ai().randomRegister[0] = 1;
         }, true},
        {"byte 2, the partner can be fed", [](RolePosition& p) {
             p.e.ai().landlordOutlook[2] = 0x40, feedableBeforeFarmer(p);
         }, true},
        {"duel totals at the bombs, the farmer at its bombs + 1", [](RolePosition& p) {
             // With two bombs the totals 3, 1, 1 pass. The next rows change one number each: entry
             // 0 raised to 4 fails, and so does entry 2 raised to 2, the number of bombs.
             uint8_t* d = p.e.ai().landlordDuelTable;
             d[0] = 3, d[1] = 1, d[2] = 1;
             p.hand(kAfterFarmer, 2, {9});
         }, true},
        {"duel totals above the bombs", [](RolePosition& p) {
             uint8_t* d = p.e.ai().landlordDuelTable;
             d[0] = 4, d[1] = 1, d[2] = 1;
             p.hand(kAfterFarmer, 2, {9});
         }, false},
        {"duel low marks at the bombs", [](RolePosition& p) {
             uint8_t* d = p.e.ai().landlordDuelTable;
             d[0] = 3, d[1] = 1, d[2] = 2;
             p.hand(kAfterFarmer, 2, {9});
         }, false},
        {"last test: the farmer at its bombs + 1",
         [](RolePosition& p) { p.e.ai().afterFarmerOutlook[2] = 0, p.hand(kAfterFarmer, 2, {9}); }, true},
        {"last test: above", [](RolePosition& p) { p.e.ai().afterFarmerOutlook[2] = 0; }, false},
        {"last test: three bombs", [](RolePosition& p) {
             // The farmer's byte 2 is still set, which holds back two bombs but not three. Four
             // plays stay above three bombs, so this is not the short-hand rule.
             p.hand(kLandlord, 4, {7, 8, 10}), p.hand(kAfterFarmer, 2, {9});
         }, true},
        // Against the before-farmer the first two tests allow bombs + 2.
        {"before-farmer, byte 2, at its bombs + 2", [](RolePosition& p) {
             // One bomb gives the before-farmer a limit of 1 + 2 = 3 plays, which it just meets;
             // the next row has four. Its own byte 2 is set so that the last test does not decide.
             p.e.ai().lastMoverSeat = 2, p.e.ai().landlordOutlook[2] = 0x40;
             p.e.ai().beforeFarmerOutlook[2] = 0x40, p.hand(kBeforeFarmer, 3, {10});
         }, true},
        {"before-farmer, byte 2, above its bombs + 2", [](RolePosition& p) {
             p.e.ai().lastMoverSeat = 2, p.e.ai().landlordOutlook[2] = 0x40;
             p.e.ai().beforeFarmerOutlook[2] = 0x40, p.hand(kBeforeFarmer, 4, {10});
         }, false},
        {"before-farmer, last test, above its bombs + 1",
         [](RolePosition& p) { p.e.ai().lastMoverSeat = 2, p.hand(kBeforeFarmer, 2); }, false},
        {"before-farmer, last test, nothing to feed",
         [](RolePosition& p) { p.e.ai().lastMoverSeat = 2, p.hand(kBeforeFarmer, 1); }, true},
        {"before-farmer, last test, fed", [](RolePosition& p) {
             // Here a possible feed speaks against the bomb, the opposite of its effect under byte
             // 2 above. The card count must be set too: with 3 cards the landlord holds back, with
             // 1 card it bombs.
             p.e.ai().lastMoverSeat = 2, feedableBeforeFarmer(p);
             p.e.ai().beforeLandlordCardCount = 3;
         }, false},
        {"before-farmer, last test, fed but one card", [](RolePosition& p) {
             p.e.ai().lastMoverSeat = 2, feedableBeforeFarmer(p);
             p.e.ai().beforeLandlordCardCount = 1;
         }, true},
    };
    runDecisionRows(*this, twoBombs, rows, landlordBombDecision);
}

// ---- the before-farmer ----------------------------------------------------

// One play and the bomb 9, the landlord's bomb 10 tops it; the landlord's
// outlook near control.
void beforeOnePlay(RolePosition& p) {
    // Seats count from the before-farmer now: 1 is the landlord and 2 its partner, the
    // after-farmer. The 9 lies below the landlord's 10, so the bomb can be topped, and the rows
    // that put it on top have to raise it to 11.
    p.hand(kBeforeFarmer, 1, {9});
    p.hand(kLandlord, 3, {10});
    p.hand(kAfterFarmer, 3);
    p.e.ai().lastMoverSeat = 1;
    p.e.ai().landlordOutlook[1] = 0x40;
}

TEST_F(BeforeFarmerBombDecision, OnePlayOrNone) {
    // Several true rows also set seat 2. That is deliberate: having no play left, an open landlord
    // outlook or a top bomb justifies bombing even over the partner's play, while a bomb that can
    // be topped does not.
    const Row rows[] = {
        {"no open rule holds it back", enginetest::noChange, true},
        {"no bomb", [](RolePosition& p) { p.hand(kBeforeFarmer, 1); }, false},
        {"no play", [](RolePosition& p) { p.hand(kBeforeFarmer, 0, {9}), p.e.ai().lastMoverSeat = 2; }, true},
        {"the landlord's outlook open",
         [](RolePosition& p) { p.e.ai().landlordOutlook[1] = 0, p.e.ai().lastMoverSeat = 2; }, true},
        {"its bomb on top", [](RolePosition& p) {
             p.hand(kBeforeFarmer, 1, {11}), p.e.ai().lastMoverSeat = 2;
         }, true},
        {"topped, the partner's play", [](RolePosition& p) { p.e.ai().lastMoverSeat = 2; }, false},
        {"topped by the rocket, the partner's play", [](RolePosition& p) {
             // The 12 would beat any landlord bomb up to 11, so only the rocket can be what tops
             // it here.
             p.hand(kBeforeFarmer, 1, {12}), p.hand(kLandlord, 3, {}, true);
             p.e.ai().lastMoverSeat = 2;
         }, false},
        {"the landlord's byte 2", [](RolePosition& p) { p.e.ai().landlordOutlook[2] = 0x40; }, false},
        {"the landlord's top single", [](RolePosition& p) { p.e.ai().landlordHoldsTopSingle = 14; }, false},
        {"byte 2, but its partner armed too", [](RolePosition& p) {
             // The partner's 5 gives the farmers a second bomb, which lifts the hold from byte 2.
             // A second bomb in the before-farmer's own hand does the same in the next row.
             p.e.ai().landlordOutlook[2] = 0x40, p.hand(kAfterFarmer, 3, {5});
         }, true},
        {"byte 2, but two bombs of its own", [](RolePosition& p) {
             p.e.ai().landlordOutlook[2] = 0x40, p.hand(kBeforeFarmer, 1, {4, 9});
         }, true},
        {"byte 2, its partner armed, the landlord with two bombs", [](RolePosition& p) {
             // The partner's bomb no longer helps once the landlord has two bombs or, in the next
             // row, just one play left.
             p.e.ai().landlordOutlook[2] = 0x40, p.hand(kAfterFarmer, 3, {5});
             p.hand(kLandlord, 3, {10, 12});
         }, false},
        {"byte 2, its partner armed, the landlord at one play", [](RolePosition& p) {
             p.e.ai().landlordOutlook[2] = 0x40, p.hand(kAfterFarmer, 3, {5});
             p.hand(kLandlord, 1, {10});
         }, false},
    };
    runDecisionRows(*this, beforeOnePlay, rows, beforeFarmerBombDecision);
}

// Three plays, the bomb 9, the landlord three plays and the bomb 10; both
// outlooks open, so nothing bombs.
void beforeThreePlays(RolePosition& p) {
    // Three plays against one bomb passes over the rules for a last play. The outlook bytes are
    // not touched, so the setup relies on a fresh position having them at zero.
    p.hand(kBeforeFarmer, 3, {9});
    p.hand(kLandlord, 3, {10});
    p.hand(kAfterFarmer, 3);
    p.e.ai().lastMoverSeat = 1;
}

// A feed for the after-farmer: its highest single 5 is the top single and
// the before-farmer's lowest single is the 3.
void feedableAfterFarmer(RolePosition& p) { p.e.ai().afterLandlordTopSingle = 5; }

TEST_F(BeforeFarmerBombDecision, MorePlays) {
    // Rows with two bombs compare the landlord's plays with its bombs + 3: three plays are below 1
    // + 3 = 4 and allow a bomb, four are not. Rows that set the landlord's top single switch this
    // rule off to reach the later ones.
    const Row rows[] = {
        {"both outlooks open", enginetest::noChange, false},
        {"the partner's play", [](RolePosition& p) {
             // Two plays and two bombs would be enough against the landlord, as the next row
             // shows; the partner's play has to be checked before that.
             p.hand(kBeforeFarmer, 2, {9, 11}), p.e.ai().lastMoverSeat = 2;
         }, false},
        {"plays not above bombs", [](RolePosition& p) { p.hand(kBeforeFarmer, 2, {9, 11}); }, true},
        {"three bombs", [](RolePosition& p) { p.hand(kBeforeFarmer, 4, {7, 8, 9}); }, true},
        {"two bombs, no landlord top single, landlord below its bombs + 3",
         [](RolePosition& p) { p.hand(kBeforeFarmer, 3, {8, 9}); }, true},
        {"two bombs, no landlord top single, landlord at its bombs + 3",
         [](RolePosition& p) { p.hand(kBeforeFarmer, 3, {8, 9}), p.hand(kLandlord, 4, {10}); }, false},
        {"two bombs, the landlord's top single, its byte 2", [](RolePosition& p) {
             p.hand(kBeforeFarmer, 3, {8, 9}), p.e.ai().landlordHoldsTopSingle = 14;
             p.e.ai().beforeFarmerOutlook[2] = 0x40;
         }, true},
        {"two bombs, the partner in control and fed", [](RolePosition& p) {
             p.hand(kBeforeFarmer, 3, {8, 9}), p.e.ai().landlordHoldsTopSingle = 14;
             p.e.ai().afterFarmerOutlook[1] = 0x80, feedableAfterFarmer(p);
         }, true},
        {"two bombs, the partner's byte 0 and fed", [](RolePosition& p) {
             p.hand(kBeforeFarmer, 3, {8, 9}), p.e.ai().landlordHoldsTopSingle = 14;
             p.e.ai().afterFarmerOutlook[0] = 0x40, feedableAfterFarmer(p);
         }, true},
        {"two bombs, the partner near control and fed", [](RolePosition& p) {
             // Same feed as in the control row, but 0x40 in place of 0x80. Near control is not
             // enough for the partner here.
             p.hand(kBeforeFarmer, 3, {8, 9}), p.e.ai().landlordHoldsTopSingle = 14;
             p.e.ai().afterFarmerOutlook[1] = 0x40, feedableAfterFarmer(p);
         }, false},
        {"two bombs, the partner in control, nothing to feed", [](RolePosition& p) {
             p.hand(kBeforeFarmer, 3, {8, 9}), p.e.ai().landlordHoldsTopSingle = 14;
             p.e.ai().afterFarmerOutlook[1] = 0x80;
         }, false},
    };
    runDecisionRows(*this, beforeThreePlays, rows, beforeFarmerBombDecision);
}

// One bomb each, its byte 2 set, the landlord's byte 2 open, outlooks near
// control: the landlord's duel totals decide.
void beforeAgainstOneBomb(RolePosition& p) {
    // Starts from the quiet position and opens the way to the duel rule: an outlook near control
    // and its own byte 2. The rows then take these away one at a time.
    beforeThreePlays(p);
    AIObject& ai = p.e.ai();
    ai.landlordOutlook[1] = 0x40;
    ai.beforeFarmerOutlook[2] = 0x40;
}

// Both tables are needed. Two exchanges in the landlord's table alone still lead to a bomb as long
// as the before-farmer's own leads hold up.
void twoLandlordExchanges(RolePosition& p) {
    p.e.ai().landlordDuelTable[0] = 2;
    p.e.ai().beforeLandlordDuelTable[0] = 2;
}

// The after-farmer's lowest pair is its top pair 8; the before-farmer leads 55.
void feedablePair(RolePosition& p) {
    // The 8 is both the partner's lowest and its top pair, and the 5 is a lower pair to lead into
    // it.
    p.plan(kAfterFarmer).append(hr::kPairs, 8);
    p.e.ai().afterLandlordTopPair = 8;
    p.plan(kBeforeFarmer).append(hr::kPairs, 5);
}

TEST_F(BeforeFarmerBombDecision, AgainstALandlordBomb) {
    // Only a landlord total of exactly 2 brings in the further conditions: with 0 in the first row
    // and 3 in the last the before-farmer bombs at once. At 2 it needs good leads of its own, or a
    // partner in control that it can feed a pair.
    const Row rows[] = {
        {"landlord duels not two exchanges", enginetest::noChange, true},
        {"the landlord's byte 2", [](RolePosition& p) { p.e.ai().landlordOutlook[2] = 0x40; }, false},
        {"its byte 2 open", [](RolePosition& p) { p.e.ai().beforeFarmerOutlook[2] = 0; }, false},
        {"two landlord bombs", [](RolePosition& p) { p.hand(kLandlord, 3, {10, 12}); }, false},
        {"only the partner's outlook set", [](RolePosition& p) {
             p.e.ai().landlordOutlook[1] = 0, p.e.ai().afterFarmerOutlook[1] = 0x40;
         }, true},
        {"two exchanges, its own leads safe", [](RolePosition& p) {
             p.e.ai().landlordDuelTable[0] = 2, p.e.ai().beforeLandlordDuelTable[0] = 1;
         }, true},
        {"two exchanges, its own leads marked low", [](RolePosition& p) {
             // Entry 0 of its own table stays zero, so the low mark in entry 2 is what spoils its
             // leads.
             p.e.ai().landlordDuelTable[0] = 2, p.e.ai().beforeLandlordDuelTable[2] = 0x80;
         }, false},
        {"two exchanges, the partner near control", [](RolePosition& p) {
             twoLandlordExchanges(p), p.e.ai().afterFarmerOutlook[1] = 0x40, feedablePair(p);
         }, false},
        {"two exchanges, the partner in control, nothing to feed", [](RolePosition& p) {
             twoLandlordExchanges(p), p.e.ai().afterFarmerOutlook[1] = 0x80;
         }, false},
        {"two exchanges, the partner in control, fed a pair", [](RolePosition& p) {
             twoLandlordExchanges(p), p.e.ai().afterFarmerOutlook[1] = 0x80, feedablePair(p);
         }, true},
        {"two exchanges, the partner in control, fed a single", [](RolePosition& p) {
             // The partner is in control as in the row above, but a single is no substitute for
             // the pair in this rule.
             twoLandlordExchanges(p), p.e.ai().afterFarmerOutlook[1] = 0x80, feedableAfterFarmer(p);
         }, false},
        {"three exchanges", [](RolePosition& p) {
             p.e.ai().landlordDuelTable[0] = 3, p.e.ai().beforeLandlordDuelTable[0] = 2;
         }, true},
    };
    runDecisionRows(*this, beforeAgainstOneBomb, rows, beforeFarmerBombDecision);
}

// A landlord without bombs and with three plays; the landlord's outlook near
// control and the partner's too.
void beforeAgainstNoBomb(RolePosition& p) {
    beforeThreePlays(p);
    // Replaces the landlord hand from beforeThreePlays to remove its bomb 10. The top single mark
    // is set so that the first row expects no bomb and each later row has one reason to change
    // that.
    p.hand(kLandlord, 3);
    p.e.ai().landlordOutlook[1] = 0x40;
    p.e.ai().afterFarmerOutlook[1] = 0x40;
    p.e.ai().landlordHoldsTopSingle = 14;
}

TEST_F(BeforeFarmerBombDecision, AgainstALandlordWithoutBombs) {
    // With the partner's outlook open nothing helps, not even a landlord without the top single.
    // Once it is set, one good reason is enough: no top single, byte 2, a single to feed, or a low
    // pair or triple to lead.
    const Row rows[] = {
        {"the landlord's top single, nothing to feed", enginetest::noChange, false},
        {"no landlord top single", [](RolePosition& p) { p.e.ai().landlordHoldsTopSingle = 0; }, true},
        {"its byte 2", [](RolePosition& p) { p.e.ai().beforeFarmerOutlook[2] = 0x40; }, true},
        {"the partner's outlook open",
         [](RolePosition& p) { p.e.ai().afterFarmerOutlook[1] = 0, p.e.ai().landlordHoldsTopSingle = 0; }, false},
        {"a feed for the partner", feedableAfterFarmer, true},
        {"its low triple when the landlord has none", [](RolePosition& p) {
             p.plan(kBeforeFarmer).append(hr::kTriples, 6);
         }, true},
        {"its low pair when the landlord has none", [](RolePosition& p) {
             p.plan(kBeforeFarmer).append(hr::kPairs, 6);
         }, true},
        {"its low pair when the landlord's lowest pair is the 5", [](RolePosition& p) {
             // The landlord's pair of 5s lies under the before-farmer's 6s, so the 6 no longer
             // counts as a low lead.
             p.plan(kBeforeFarmer).append(hr::kPairs, 6);
             p.plan(kLandlord).append(hr::kPairs, 5);
         }, false},
    };
    runDecisionRows(*this, beforeAgainstNoBomb, rows, beforeFarmerBombDecision);
}

// The landlord's last play, no landlord bomb, a one-card key but not the top
// single, the partner's outlook open: the partner comparison decides.
void beforeAgainstLastPlay(RolePosition& p) {
    beforeThreePlays(p);
    // One play and no bomb. The key in landlordTopSingle and the mark in landlordHoldsTopSingle
    // are separate fields, and the rows below set them independently.
    p.hand(kLandlord, 1);
    AIObject& ai = p.e.ai();
    ai.landlordOutlook[1] = 0x40;
    ai.landlordTopSingle = 14;
}

void partnerPairHigher(RolePosition& p) {
    // The two sides are read from different places: the before-farmer's pair from record 2 and the
    // partner's from its plan. Adding both to the same kind of record would leave nothing to
    // compare.
    p.recs(kBeforeFarmer)[2]->append(hr::kPairs, 5);
    p.plan(kAfterFarmer).append(hr::kPairs, 8);
}
void partnerTripleHigher(RolePosition& p) {
    p.recs(kBeforeFarmer)[2]->append(hr::kTriples, 5);
    p.plan(kAfterFarmer).append(hr::kTriples, 8);
}

TEST_F(BeforeFarmerBombDecision, AgainstTheLandlordsLastPlay) {
    // The partner comparison is strict: 8 over 5 leads to a bomb, 8 against 8 does not, and
    // neither does 8 against 9. If the landlord has neither the top single nor a one-card key, no
    // comparison is needed and the before-farmer bombs.
    const Row rows[] = {
        {"nothing to compare", enginetest::noChange, false},
        {"its byte 2", [](RolePosition& p) { p.e.ai().beforeFarmerOutlook[2] = 0x40; }, true},
        {"the partner's outlook and its low triple to feed", [](RolePosition& p) {
             p.e.ai().afterFarmerOutlook[1] = 0x40;
             p.plan(kBeforeFarmer).append(hr::kTriples, 6);
         }, true},
        {"the landlord's top single without its key", [](RolePosition& p) {
             // The partner's pair is higher, yet there is no bomb: with the top single held and
             // the partner's outlook open, the comparison is not reached.
             p.e.ai().landlordHoldsTopSingle = 14, p.e.ai().landlordTopSingle = 0;
             partnerPairHigher(p);
         }, false},
        {"neither the top single nor the key", [](RolePosition& p) { p.e.ai().landlordTopSingle = 0; }, true},
        {"the partner's lowest pair above its own", partnerPairHigher, true},
        {"the partner's lowest pair equal", [](RolePosition& p) {
             p.recs(kBeforeFarmer)[2]->append(hr::kPairs, 8);
             p.plan(kAfterFarmer).append(hr::kPairs, 8);
         }, false},
        {"the partner's lowest triple above its own", partnerTripleHigher, true},
        {"the partner's lowest triple equal", [](RolePosition& p) {
             p.recs(kBeforeFarmer)[2]->append(hr::kTriples, 8);
             p.plan(kAfterFarmer).append(hr::kTriples, 8);
         }, false},
        {"the partner's lowest triple below its own", [](RolePosition& p) {
             p.recs(kBeforeFarmer)[2]->append(hr::kTriples, 9);
             p.plan(kAfterFarmer).append(hr::kTriples, 8);
         }, false},
        {"the top single held, the partner's outlook open: no comparison", [](RolePosition& p) {
             p.e.ai().landlordHoldsTopSingle = 14, partnerTripleHigher(p);
         }, false},
        {"the top single held, the partner's outlook set: the comparison runs", [](RolePosition& p) {
             // The only difference from the row above is the partner's outlook bit, so that bit is
             // what lets the triples 5 and 8 be compared.
             p.e.ai().landlordHoldsTopSingle = 14, p.e.ai().afterFarmerOutlook[1] = 0x40;
             partnerTripleHigher(p);
         }, true},
    };
    runDecisionRows(*this, beforeAgainstLastPlay, rows, beforeFarmerBombDecision);
}

}  // namespace
