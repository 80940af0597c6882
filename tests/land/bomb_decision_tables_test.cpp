// The should-bomb tests and the after-farmer's bomb-now decision, one row per
// rule: each row sets the facts that reach the rule on top of a base position
// and names the answer the rule gives.
#include "BombDecisions.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

using namespace gameai;
using enginetest::RolePosition;

namespace {

using enginetest::DecisionRow;
using Row = DecisionRow;
using BombDecisionTable = RolePosition;

// Leaves the base position as it is. The row that uses it pins the base's own answer, so a
// different answer in a later row comes from that row's change.
void none(RolePosition&) {}

// ---- the landlord -------------------------------------------------------

// One bomb, three plays each, the landlord's outlook near control.
void landlordOneBomb(RolePosition& p) {
    // Three plays against one bomb leave the landlord something to play besides the bomb. At
    // hand(kLandlord, 2, {7}) the answer is still true, and at one play it turns false.
    p.hand(kLandlord, 3, {7});
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 3);
    // A set byte 2 is what lets this position bomb. Two rows clear it again and put byte 1 in its
    // place: 0x40 there is not enough, while 0x80 is.
    p.e.ai().landlordOutlook[2] = 0x40;
}

// Pins landlordShouldBomb for a landlord with a single bomb. A farmer at 3 plays is enough with
// the random bit clear, and 4 are needed with it set. A farmer at 0 plays, or a bomb or rocket in
// a farmer's working inventory, gives false whatever the outlook says.
TEST_F(BombDecisionTable, LandlordWithOneBomb) {
    // A hand() call in a row stands in for the base's call for the same seat: the "no bomb" row
    // repeats the three plays without {7}, and that alone removes the bomb. The random-bit row for
    // the before-farmer lifts the after-farmer to 4 so that the only count that falls short is the
    // before-farmer's 3.
    const Row rows[] = {
        {"the base bombs", none, true},
        {"no bomb", [](RolePosition& p) { p.hand(kLandlord, 3); }, false},
        {"fewer plays than bombs", [](RolePosition& p) { p.hand(kLandlord, 2, {7, 8, 9}); }, false},
        {"one play left", [](RolePosition& p) { p.hand(kLandlord, 1, {7}); }, false},
        {"the bomb and no other play", [](RolePosition& p) { p.hand(kLandlord, 0, {7}); }, false},
        {"two plays, one bomb", [](RolePosition& p) { p.hand(kLandlord, 2, {7}); }, true},
        {"the rocket counts as the bomb", [](RolePosition& p) { p.hand(kLandlord, 3, {}, true); }, true},
        {"after-farmer without plays", [](RolePosition& p) { p.hand(kAfterFarmer, 0); }, false},
        {"before-farmer without plays", [](RolePosition& p) { p.hand(kBeforeFarmer, 0); }, false},
        {"a bomb in the after-farmer's working inventory",
         [](RolePosition& p) { p.recs(kAfterFarmer)[3]->append(hr::kBombs, 9); }, false},
        {"the rocket in the before-farmer's working inventory",
         [](RolePosition& p) { p.recs(kBeforeFarmer)[3]->append(hr::kRocket, kEngineSmallJoker); }, false},
        {"outlook open in byte 2 and near control",
         [](RolePosition& p) { p.e.ai().landlordOutlook[2] = 0, p.e.ai().landlordOutlook[1] = 0x40; }, false},
        {"outlook open in byte 2 but in control",
         [](RolePosition& p) { p.e.ai().landlordOutlook[2] = 0, p.e.ai().landlordOutlook[1] = 0x80; }, true},
        {"after-farmer at 2 plays", [](RolePosition& p) { p.hand(kAfterFarmer, 2); }, false},
        {"before-farmer at 2 plays", [](RolePosition& p) { p.hand(kBeforeFarmer, 2); }, false},
        {"random bit: after-farmer at 3", [](RolePosition& p) { p.e.ai().randomRegister[0] = 1; }, false},
        {"random bit: before-farmer at 3",
         [](RolePosition& p) { p.e.ai().randomRegister[0] = 1, p.hand(kAfterFarmer, 4); }, false},
        {"random bit: both at 4",
         [](RolePosition& p) {
             // With the whole register byte set, the answer at 4 plays is the same as with the
             // value 1 there. The random part therefore adds one play at most; if the byte's value
             // were added, 4 plays would fall far short.
             p.e.ai().randomRegister[0] = 0xFF;
             p.hand(kAfterFarmer, 4);
             p.hand(kBeforeFarmer, 4);
         },
         true},
    };
    enginetest::runDecisionRows(*this, landlordOneBomb, rows, landlordShouldBomb, true);
}

// Two bombs and four plays against the after-farmer's play, which has a bomb,
// three plays and its own outlook byte 2; nothing else favours a bomb.
void landlordTwoBombs(RolePosition& p) {
    // Four plays are above the two bombs, which the answer true needs: a row below drops the plays
    // to 2 with the same two bombs and gets false.
    p.hand(kLandlord, 4, {7, 8});
    p.hand(kAfterFarmer, 3, {9});
    p.hand(kBeforeFarmer, 3);
    AIObject& ai = p.e.ai();
    // The seat is counted from the player who decides: 1 is the next player and 2 the one before.
    // For the landlord, 1 is the after-farmer and 2 the before-farmer, but in the farmers' tables
    // the same numbers stand for other roles.
    ai.lastMoverSeat = 1;
    // Together with the farmer's bomb 9, this set byte makes the two-bomb rule hold back. Clearing
    // the byte, or taking the bomb away, is enough on its own to turn the answer to true.
    ai.afterFarmerOutlook[2] = 0x40;
    // The control test wants the exchanges less the top plays to be no more than the bombs. Five
    // exchanges with two bombs fail it, so rows that leave the table alone are decided by other
    // rules.
    ai.landlordDuelTable[0] = 5;  // the duel totals show no control
}

// Pins landlordShouldBomb for more than one bomb, where several tests follow each other: the
// outlook, the duel totals, the two-bomb rule and a last comparison of the farmer's plays with its
// bombs. A row that aims at a later test has to leave the earlier ones undecided, which is why
// many rows change more than one fact.
TEST_F(BombDecisionTable, LandlordWithTwoBombs) {
    // The after-farmer's margin traced with the landlord's byte 2 set: 3 plays against 1 bomb
    // gives 3 > 1 + 1, so the landlord bombs. At 2 plays the test fails. With the random bit it
    // becomes 3 > 1 + 2, which fails too, and the two-bomb rule then holds back.
    const Row rows[] = {
        {"two bombs with the farmer's byte 2 and bomb", none, false},
        {"outlook byte 2: the after-farmer above its bombs + 1",
         [](RolePosition& p) { p.e.ai().landlordOutlook[2] = 0x40; }, true},
        {"outlook byte 2: the after-farmer at its bombs + 1",
         [](RolePosition& p) { p.e.ai().landlordOutlook[2] = 0x40, p.hand(kAfterFarmer, 2, {9}); }, false},
        {"outlook byte 2: the random bit asks one more",
         [](RolePosition& p) { p.e.ai().landlordOutlook[2] = 0x40, p.e.ai().randomRegister[0] = 1; }, false},
        {"duel totals: exchanges - top plays at the bombs, low marks one less",
         [](RolePosition& p) {
             uint8_t* d = p.e.ai().landlordDuelTable;
             // Exchanges less top plays give 3 - 1 = 2, equal to the two bombs, and the one low
             // mark is below two. Both limits are just met, so this is the edge of the true side.
             d[0] = 3, d[1] = 1, d[2] = 1;
         },
         true},
        {"duel totals: exchanges - top plays above the bombs",
         [](RolePosition& p) {
             uint8_t* d = p.e.ai().landlordDuelTable;
             // One exchange more gives 4 - 1 = 3, above the two bombs, while the low marks stay
             // within their limit.
             d[0] = 4, d[1] = 1, d[2] = 1;
         },
         false},
        {"duel totals: top plays, not low marks, are taken from the exchanges",
         [](RolePosition& p) {
             uint8_t* d = p.e.ai().landlordDuelTable;
             // Tells the two columns apart: 3 - 1 = 2 passes, but taking off the low marks would
             // leave 3 - 0 = 3 and fail. The answer true shows that entry 1 is the one subtracted.
             d[0] = 3, d[1] = 1, d[2] = 0;
         },
         true},
        {"duel totals: low marks at the bombs",
         [](RolePosition& p) {
             uint8_t* d = p.e.ai().landlordDuelTable;
             // The difference is still 2, so the exchanges pass. The low marks have reached the
             // number of bombs, and they have to stay below it.
             d[0] = 3, d[1] = 1, d[2] = 2;
         },
         false},
        {"three bombs: the two-bomb rule does not hold back",
         [](RolePosition& p) { p.hand(kLandlord, 4, {7, 8, 9}); }, true},
        {"the farmer's byte 2 open", [](RolePosition& p) { p.e.ai().afterFarmerOutlook[2] = 0; }, true},
        {"the farmer without a bomb", [](RolePosition& p) { p.hand(kAfterFarmer, 3); }, true},
        {"last test: the farmer at its bombs + 1", [](RolePosition& p) { p.hand(kAfterFarmer, 1); }, false},
        {"last test: the random bit", [](RolePosition& p) {
             // Without a bomb the farmer's limit is 0 + 1, and 2 plays would pass it. The random
             // bit raises the limit to 2, which 2 plays do not exceed. Having no bomb also keeps
             // the two-bomb rule out of the way.
             p.hand(kAfterFarmer, 2);
             p.e.ai().randomRegister[0] = 1;
         }, false},
        {"in control with bombs nobody tops",
         [](RolePosition& p) {
             p.e.ai().landlordOutlook[1] = 0x80;
             // With the farmer's byte 2 cleared the two-bomb rule cannot refuse, so the false in
             // this row belongs to the rule about being in control.
             p.e.ai().afterFarmerOutlook[2] = 0;
             // Bomb 7 and the rocket count as two bombs. The after-farmer's 9 is above the 7, but
             // nothing tops the rocket, so the landlord in control has no need to bomb yet.
             p.hand(kLandlord, 4, {7}, true);
         },
         false},
        {"in control with bombs a farmer tops",
         [](RolePosition& p) {
             p.e.ai().landlordOutlook[1] = 0x80;
             p.e.ai().afterFarmerOutlook[2] = 0;
             // Bomb 10 in the before-farmer's working inventory is above both the 7 and the 8. The
             // landlord's bombs are no longer on top, and being in control no longer holds it
             // back.
             p.recs(kBeforeFarmer)[3]->append(hr::kBombs, 10);
         },
         true},
        {"plays equal to bombs", [](RolePosition& p) {
             p.hand(kLandlord, 2, {7, 8});
             // Clearing this byte takes the two-bomb rule out, which would otherwise give false as
             // well and hide the comparison of plays with bombs.
             p.e.ai().afterFarmerOutlook[2] = 0;
         }, false},
        // Against the before-farmer the first tests ask for a margin of 2.
        {"before-farmer's play: above its bombs + 2",
         [](RolePosition& p) {
             p.e.ai().lastMoverSeat = 2;
             p.e.ai().landlordOutlook[2] = 0x40;
             p.e.ai().beforeFarmerOutlook[2] = 0x40;
             // The limit for this farmer is its bombs + 2: 4 > 1 + 2 holds. The after-farmer's
             // limit would be one lower.
             p.hand(kBeforeFarmer, 4, {10});
         },
         true},
        {"before-farmer's play: at its bombs + 2",
         [](RolePosition& p) {
             p.e.ai().lastMoverSeat = 2;
             p.e.ai().landlordOutlook[2] = 0x40;
             // Three plays do not exceed 1 + 2, so the first test fails. The last test asks only
             // for more than 1 + 1 and would bomb; the set byte 2 and the bomb 10 bring in the
             // two-bomb rule before it is reached.
             p.e.ai().beforeFarmerOutlook[2] = 0x40;
             p.hand(kBeforeFarmer, 3, {10});
         },
         false},
        {"before-farmer without plays", [](RolePosition& p) {
             p.e.ai().landlordOutlook[2] = 0x40;
             p.hand(kBeforeFarmer, 0);
         }, false},
        {"after-farmer without plays, the before-farmer's play", [](RolePosition& p) {
             p.e.ai().lastMoverSeat = 2;
             p.e.ai().landlordOutlook[2] = 0x40;
             p.hand(kBeforeFarmer, 4, {10});
             // The before-farmer's 4 plays and bomb 10 would pass the margin test. A farmer with
             // no plays left gives false even when the play to beat is not its own.
             p.hand(kAfterFarmer, 0);
         }, false},
        // The after-farmer can feed its partner (its pair 6 below the partner's 9).
        {"outlook byte 2: the after-farmer at its bombs + 1 and able to feed its partner",
         [](RolePosition& p) {
             p.e.ai().landlordOutlook[2] = 0x40;
             p.hand(kAfterFarmer, 0, {9});
             // The appended pair is a play on top of the hand, so bomb and pair make 2 plays,
             // which is the after-farmer's bombs + 1. The partner's pair 9 can take the pair 6.
             p.plan(kAfterFarmer).append(hr::kPairs, 6);
             p.plan(kBeforeFarmer).append(hr::kPairs, 9);
         },
         false},
        {"before-farmer's play at its bombs + 2: feeding is the after-farmer's test, the last test bombs",
         [](RolePosition& p) {
             p.e.ai().lastMoverSeat = 2;
             p.e.ai().landlordOutlook[2] = 0x40;
             // Two plays and the appended pair make 3, equal to bombs + 2, so the first test
             // fails. This farmer's own byte 2 is left open, so the two-bomb rule does not apply,
             // and the last test sees 3 > 1 + 1 and bombs.
             p.hand(kBeforeFarmer, 2, {10});
             p.plan(kBeforeFarmer).append(hr::kPairs, 9);
             p.hand(kAfterFarmer, 0, {11});
             p.plan(kAfterFarmer).append(hr::kPairs, 6);
         },
         true},
        {"before-farmer's play: the last test asks bombs + 1",
         [](RolePosition& p) {
             p.e.ai().lastMoverSeat = 2;
             // With no bomb, 2 > 0 + 1 passes. The wider margin of the first tests would have
             // asked for more than 2, so the last test does not use it.
             p.hand(kBeforeFarmer, 2);
         },
         true},
    };
    enginetest::runDecisionRows(*this, landlordTwoBombs, rows, landlordShouldBomb, true);
}

// ---- the after-farmer's should-bomb test ---------------------------------

void afterFarmerBase(RolePosition& p) {
    p.hand(kAfterFarmer, 3, {9});
    p.hand(kLandlord, 3);
    p.hand(kBeforeFarmer, 3);
    p.e.ai().afterFarmerOutlook[2] = 0x40;
    // Seen from the after-farmer, seat 2 is the landlord and seat 1 its partner. The row for its
    // partner's play changes just this number and gets false.
    p.e.ai().lastMoverSeat = 2;
}

// Here every row but the base gives false: the conditions all have to hold, and each row breaks
// one of them. The landlord needs at least 3 plays, the farmer more plays than bombs, and both of
// the landlord's key fields have to be zero.
TEST_F(BombDecisionTable, AfterFarmerShouldBomb) {
    const Row rows[] = {
        {"the base bombs", none, true},
        {"no bomb", [](RolePosition& p) { p.hand(kAfterFarmer, 3); }, false},
        {"one play", [](RolePosition& p) { p.hand(kAfterFarmer, 1, {9}); }, false},
        {"no play", [](RolePosition& p) { p.hand(kAfterFarmer, 0, {9}); }, false},
        {"the landlord's one-card key", [](RolePosition& p) { p.e.ai().landlordTopSingle = 14; }, false},
        {"the landlord's two-card key", [](RolePosition& p) { p.e.ai().landlordLastPair = 14; }, false},
        {"its partner's play", [](RolePosition& p) { p.e.ai().lastMoverSeat = 1; }, false},
        {"the landlord without plays", [](RolePosition& p) { p.hand(kLandlord, 0); }, false},
        {"a bomb in the landlord's working inventory",
         [](RolePosition& p) { p.recs(kLandlord)[3]->append(hr::kBombs, 10); }, false},
        {"the rocket in the landlord's working inventory",
         [](RolePosition& p) { p.recs(kLandlord)[3]->append(hr::kRocket, kEngineSmallJoker); }, false},
        {"its outlook byte 2 open", [](RolePosition& p) { p.e.ai().afterFarmerOutlook[2] = 0; }, false},
        {"the landlord at 2 plays", [](RolePosition& p) { p.hand(kLandlord, 2); }, false},
        {"plays not above bombs", [](RolePosition& p) { p.hand(kAfterFarmer, 2, {9, 10}); }, false},
    };
    enginetest::runDecisionRows(*this, afterFarmerBase, rows, afterFarmerShouldBomb, true);
}

// ---- the before-farmer's should-bomb test --------------------------------

void beforeFarmerBase(RolePosition& p) {
    p.hand(kBeforeFarmer, 3, {9});
    p.hand(kLandlord, 3);
    p.hand(kAfterFarmer, 3);
    AIObject& ai = p.e.ai();
    // The one-bomb case needs byte 1 of either the landlord's or the after-farmer's outlook. The
    // base sets the landlord's, and a row below swaps it for the partner's to show that either
    // will do.
    ai.landlordOutlook[1] = 0x40;
    ai.beforeFarmerOutlook[2] = 0x40;
    // For the before-farmer the landlord is the next player, seat 1, and its partner sits at 2.
    // That is the reverse of the after-farmer's base.
    ai.lastMoverSeat = 1;
}

// beforeFarmerShouldBomb treats one bomb and two bombs by separate rules, and three bombs give
// false. With one bomb, a bomb or rocket in the landlord's working inventory refuses at once; with
// two, it only raises the number of plays the landlord must still have.
TEST_F(BombDecisionTable, BeforeFarmerShouldBomb) {
    const Row rows[] = {
        {"one bomb: the base bombs", none, true},
        {"no bomb", [](RolePosition& p) { p.hand(kBeforeFarmer, 3); }, false},
        {"one play", [](RolePosition& p) { p.hand(kBeforeFarmer, 1, {9}); }, false},
        {"its partner's play", [](RolePosition& p) { p.e.ai().lastMoverSeat = 2; }, false},
        {"plays not above bombs", [](RolePosition& p) { p.hand(kBeforeFarmer, 2, {9, 10}); }, false},
        {"three bombs", [](RolePosition& p) { p.hand(kBeforeFarmer, 4, {7, 8, 9}); }, false},
        {"one bomb: both outlooks open",
         [](RolePosition& p) { p.e.ai().landlordOutlook[1] = 0; }, false},
        {"one bomb: the after-farmer's outlook is enough",
         [](RolePosition& p) { p.e.ai().landlordOutlook[1] = 0, p.e.ai().afterFarmerOutlook[1] = 0x40; }, true},
        {"one bomb: the partner holds one too", [](RolePosition& p) { p.hand(kAfterFarmer, 3, {10}); }, false},
        {"one bomb: the landlord's working inventory holds a bomb",
         [](RolePosition& p) { p.recs(kLandlord)[3]->append(hr::kBombs, 10); }, false},
        {"one bomb: ... or the rocket",
         [](RolePosition& p) { p.recs(kLandlord)[3]->append(hr::kRocket, kEngineSmallJoker); }, false},
        {"one bomb: the landlord at 1 play", [](RolePosition& p) { p.hand(kLandlord, 1); }, false},
        {"one bomb: the landlord at 2 plays", [](RolePosition& p) { p.hand(kLandlord, 2); }, false},
        {"one bomb: its byte 2 open", [](RolePosition& p) { p.e.ai().beforeFarmerOutlook[2] = 0; }, false},
        {"two bombs", [](RolePosition& p) { p.hand(kBeforeFarmer, 3, {9, 10}); }, true},
        {"two bombs: the landlord holds both tops",
         [](RolePosition& p) {
             p.hand(kBeforeFarmer, 3, {9, 10});
             // Both fields have to be set for a refusal. With the top single alone, as in the next
             // row, the farmer still bombs.
             p.e.ai().landlordHoldsTopSingle = 14, p.e.ai().landlordHoldsTopPair = 13;
         },
         false},
        {"two bombs: the landlord holds one top",
         [](RolePosition& p) { p.hand(kBeforeFarmer, 3, {9, 10}), p.e.ai().landlordHoldsTopSingle = 14; }, true},
        {"two bombs: landlord plays below its inventory bombs + 3",
         [](RolePosition& p) {
             p.hand(kBeforeFarmer, 3, {9, 10});
             // One inventory bomb lifts the limit to 1 + 3 = 4, above the landlord's 3 plays.
             // Without it the same 3 plays meet 0 + 3 exactly, which is why the plain two-bomb row
             // bombs.
             p.recs(kLandlord)[3]->append(hr::kBombs, 11);
         },
         false},
        {"two bombs: landlord plays at its inventory bombs + 3",
         [](RolePosition& p) {
             p.hand(kBeforeFarmer, 3, {9, 10});
             // Four plays reach the limit of 1 + 3, and reaching it is enough.
             p.hand(kLandlord, 4);
             p.recs(kLandlord)[3]->append(hr::kBombs, 11);
         },
         true},
    };
    enginetest::runDecisionRows(*this, beforeFarmerBase, rows, beforeFarmerShouldBomb, true);
}

// ---- the after-farmer's bomb now -----------------------------------------

// One play left; its bomb 9 is above the landlord's bomb 7.
void bombNowOnePlay(RolePosition& p) {
    // At this count the plays are no longer above the bombs, where afterFarmerShouldBomb answers
    // false. The bomb-now decision has its own rules for it.
    p.hand(kAfterFarmer, 1, {9});
    p.hand(kLandlord, 3, {7});
    p.hand(kBeforeFarmer, 3);
    // The landlord's play, counted from the after-farmer. On its partner's play a topped bomb is
    // held back, so the rows about that set 1 here.
    p.e.ai().lastMoverSeat = 2;
}

// Pins afterFarmerBombNow when it is nearly out. A bomb on top goes, and so does a topped one with
// no play left. A topped bomb with one play left depends on whose play it is, on the landlord's
// top single and byte 2, and on how many bombs each side has.
TEST_F(BombDecisionTable, AfterFarmerBombNowWithOnePlay) {
    const Row rows[] = {
        {"its bomb is on top", none, true},
        {"no bomb", [](RolePosition& p) { p.hand(kAfterFarmer, 1); }, false},
        {"no play left", [](RolePosition& p) { p.hand(kAfterFarmer, 0, {9}), p.hand(kLandlord, 3, {10}); }, true},
        {"the rocket is on top", [](RolePosition& p) { p.hand(kAfterFarmer, 1, {}, true), p.hand(kLandlord, 3, {10}); },
         true},
        {"above the landlord's first inventory bomb, its partner's play", [](RolePosition& p) {
             p.hand(kLandlord, 3, {10});
             // The landlord's hand has bomb 10, but its first inventory is refilled with 7. The
             // comparison reads that inventory, so 9 counts as on top; measured against 10 the
             // answer would be false, as the next row shows.
             p.recs(kLandlord)[0]->clear();
             p.recs(kLandlord)[0]->append(hr::kBombs, 7);
             p.e.ai().lastMoverSeat = 1;
         }, true},
        {"topped, its partner's play",
         [](RolePosition& p) { p.hand(kLandlord, 3, {10}), p.e.ai().lastMoverSeat = 1; }, false},
        {"topped by the landlord's rocket, its partner's play",
         [](RolePosition& p) { p.hand(kLandlord, 3, {}, true), p.e.ai().lastMoverSeat = 1; }, false},
        {"topped, the landlord's top single", [](RolePosition& p) {
             p.hand(kLandlord, 3, {10});
             p.e.ai().landlordHoldsTopSingle = 14;
         }, false},
        {"topped, no top single", [](RolePosition& p) { p.hand(kLandlord, 3, {10}); }, true},
        {"topped, the landlord's byte 2", [](RolePosition& p) {
             p.hand(kLandlord, 3, {10});
             p.e.ai().landlordOutlook[2] = 0x40;
         }, false},
        {"topped, two bombs of its own", [](RolePosition& p) {
             p.hand(kAfterFarmer, 1, {4, 9});
             p.hand(kLandlord, 3, {10});
             // This byte refuses in the row above, where the farmers have one bomb. With two bombs
             // against the landlord's one it no longer does, and a partner's bomb counts toward
             // the two just as well.
             p.e.ai().landlordOutlook[2] = 0x40;
         }, true},
        {"topped, its partner holds a bomb", [](RolePosition& p) {
             p.hand(kBeforeFarmer, 3, {5});
             p.hand(kLandlord, 3, {10});
             p.e.ai().landlordOutlook[2] = 0x40;
         }, true},
        {"topped, two bombs, the landlord at one play", [](RolePosition& p) {
             p.hand(kAfterFarmer, 1, {4, 9});
             // Two bombs do not help here: the landlord could answer with bomb 10 and has no
             // further play to get rid of.
             p.hand(kLandlord, 1, {10});
             p.e.ai().landlordOutlook[2] = 0x40;
         }, false},
        {"topped, two bombs, the landlord with two", [](RolePosition& p) {
             p.hand(kAfterFarmer, 1, {4, 9});
             // The landlord's two bombs equal the farmer's two, so the farmer has none to spare
             // and byte 2 refuses again.
             p.hand(kLandlord, 3, {10, 11});
             p.e.ai().landlordOutlook[2] = 0x40;
         }, false},
    };
    enginetest::runDecisionRows(*this, bombNowOnePlay, rows, afterFarmerBombNow, false);
}

// Checks the cards as well as the answer. With no play left the farmer bombs although 10 tops both
// of its bombs, and it spends the 6 and keeps the 9.
TEST_F(BombDecisionTable, AfterFarmerBombNowWritesItsLowestBomb) {
    hand(kAfterFarmer, 0, {6, 9});
    hand(kLandlord, 3, {10});
    hand(kBeforeFarmer, 3);
    // Stops the test when no bomb is chosen, since there would be no play to compare.
    ASSERT_TRUE(afterFarmerBombNow(e));
    EXPECT_EQ(written(), (std::vector<uint8_t>{6, 6, 6, 6}));
}

// Three plays and the bomb 9, below the landlord's bomb 10; the landlord needs
// four plays. Without anything else it ends at the last step's open outlooks.
void bombNowThreePlays(RolePosition& p) {
    p.hand(kAfterFarmer, 3, {9});
    // The landlord's 10 tops the 9, and 4 plays keep the rules about a landlord close to going out
    // from answering first.
    p.hand(kLandlord, 4, {10});
    p.hand(kBeforeFarmer, 3);
    p.e.ai().lastMoverSeat = 2;
}

// Pins afterFarmerBombNow while it still has other plays. Rules that count the bombs of both
// farmers come before the last step, which works from the outlooks, so rows for the last step
// leave just one bomb between the farmers.
TEST_F(BombDecisionTable, AfterFarmerBombNowWithMorePlays) {
    const Row rows[] = {
        {"the last step's open outlooks", none, false},
        {"its byte 2 and the landlord's one-card key", [](RolePosition& p) {
             // A landlord key asks for the bomb here, while in afterFarmerShouldBomb the same
             // field refuses it. Any shift of a case between the two functions changes its answer.
             p.e.ai().afterFarmerOutlook[2] = 0x40, p.e.ai().landlordTopSingle = 5;
         }, true},
        {"its byte 2 and the landlord's two-card key", [](RolePosition& p) {
             p.e.ai().afterFarmerOutlook[2] = 0x40, p.e.ai().landlordLastPair = 5;
         }, true},
        {"its partner's play", [](RolePosition& p) {
             // The hand has as many bombs as plays, which bombs on the landlord's play in the row
             // below. The seat alone turns it to false.
             p.e.ai().lastMoverSeat = 1, p.hand(kAfterFarmer, 2, {9, 11});
         }, false},
        {"plays not above bombs", [](RolePosition& p) { p.hand(kAfterFarmer, 2, {9, 11}); }, true},
        {"topped and the landlord at one play",
         [](RolePosition& p) { p.hand(kAfterFarmer, 2, {9, 11}), p.hand(kLandlord, 1, {12}); }, false},
        {"topped and the landlord at two plays",
         [](RolePosition& p) { p.hand(kAfterFarmer, 2, {9, 11}), p.hand(kLandlord, 2, {12}); }, true},
        {"on top and the landlord at one play",
         [](RolePosition& p) { p.hand(kAfterFarmer, 2, {9, 11}), p.hand(kLandlord, 1, {8}); }, true},
        {"the landlord without plays",
         [](RolePosition& p) { p.hand(kAfterFarmer, 2, {9, 11}), p.hand(kLandlord, 0, {8}); }, false},
        {"a landlord without bombs and its byte 2",
         [](RolePosition& p) { p.hand(kLandlord, 4), p.e.ai().afterFarmerOutlook[2] = 0x40; }, true},
        {"three bombs between the farmers",
         [](RolePosition& p) { p.hand(kAfterFarmer, 3, {9, 11}), p.hand(kBeforeFarmer, 3, {5}); }, true},
        {"three bombs, the landlord holds the top single only", [](RolePosition& p) {
             p.hand(kAfterFarmer, 3, {9, 11}), p.hand(kBeforeFarmer, 3, {5});
             p.e.ai().landlordHoldsTopSingle = 14;
         }, true},
        {"three bombs, the landlord holds both tops", [](RolePosition& p) {
             p.hand(kAfterFarmer, 3, {9, 11}), p.hand(kBeforeFarmer, 3, {5});
             // Both tops are needed to stop the three-bomb rule; the row above has just the top
             // single and still bombs.
             p.e.ai().landlordHoldsTopSingle = 14, p.e.ai().landlordHoldsTopPair = 13;
             p.e.ai().landlordOutlook[1] = 0x40;
         }, false},
        // Two bombs, a landlord without bombs: the landlord's plays decide.
        {"two bombs, no landlord bomb, 3 landlord plays",
         [](RolePosition& p) { p.hand(kBeforeFarmer, 3, {5}), p.hand(kLandlord, 3); }, true},
        {"two bombs, no landlord bomb, 4 landlord plays",
         [](RolePosition& p) { p.hand(kBeforeFarmer, 3, {5}), p.hand(kLandlord, 4); }, false},
        {"two bombs, no landlord bomb, both tops", [](RolePosition& p) {
             // Three plays are below the limit where 4 already refuses, so the false comes from
             // the two top fields. With a landlord bomb the limit moves up by one: 4 plays pass
             // and 5 refuse, which makes it the landlord's bombs + 4.
             p.hand(kBeforeFarmer, 3, {5}), p.hand(kLandlord, 3);
             p.e.ai().landlordHoldsTopSingle = 14, p.e.ai().landlordHoldsTopPair = 13;
         }, false},
        // Two bombs against a landlord bomb: the partner's bomb must not be lower.
        {"two bombs, the partner's bomb higher", [](RolePosition& p) { p.hand(kBeforeFarmer, 3, {12}); }, true},
        {"two bombs, the partner's bomb lower", [](RolePosition& p) { p.hand(kBeforeFarmer, 3, {5}); }, false},
        {"two bombs, the landlord at its bombs + 4",
         [](RolePosition& p) { p.hand(kBeforeFarmer, 3, {12}), p.hand(kLandlord, 5, {10}); }, false},
        {"two bombs, the landlord holds both tops", [](RolePosition& p) {
             // The partner's 12 is above the farmer's own 9 and the landlord has 4 plays, so
             // without the two tops this position bombs.
             p.hand(kBeforeFarmer, 3, {12});
             p.e.ai().landlordHoldsTopSingle = 14, p.e.ai().landlordHoldsTopPair = 13;
         }, false},
        {"two bombs, its own only the rocket",
         [](RolePosition& p) { p.hand(kAfterFarmer, 3, {}, true), p.hand(kBeforeFarmer, 3, {12}); }, false},
        // The last step, one bomb between the farmers.
        {"last step: the partner's outlook in control passes the first test", [](RolePosition& p) {
             // The answer equals the base's, so this row shows only that getting past the first
             // test is not enough to bomb.
             p.e.ai().beforeFarmerOutlook[1] = 0x80;
         }, false},
        {"last step: the landlord's bomb, its byte 2, the landlord's byte 2 open", [](RolePosition& p) {
             p.e.ai().landlordOutlook[1] = 0x40, p.e.ai().afterFarmerOutlook[2] = 0x40;
         }, true},
        {"last step: ... with the landlord's byte 2 set", [](RolePosition& p) {
             p.e.ai().landlordOutlook[1] = 0x40, p.e.ai().afterFarmerOutlook[2] = 0x40;
             // The row above bombs with this byte open. The landlord's byte 2 stops it, and so
             // does a second landlord bomb in the row below.
             p.e.ai().landlordOutlook[2] = 0x40;
         }, false},
        {"last step: ... with two landlord bombs", [](RolePosition& p) {
             p.e.ai().landlordOutlook[1] = 0x40, p.e.ai().afterFarmerOutlook[2] = 0x40;
             p.hand(kLandlord, 4, {10, 12});
         }, false},
        // The partner about to go out takes the fed play.
        {"partner at one play with a feed, the landlord's outlook open", [](RolePosition& p) {
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kSingles, 13);
             // A single 5 in the after-farmer's inventory is the feed: it is below the partner's
             // last single 13, so the partner can take it and go out.
             p.recs(kAfterFarmer)[2]->append(hr::kSingles, 5);
             p.e.ai().beforeLandlordCardCount = 1;
             p.e.ai().beforeFarmerOutlook[1] = 0x80;
         }, true},
        {"partner at one play with a feed, topped, the landlord's outlook set", [](RolePosition& p) {
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kSingles, 13);
             p.recs(kAfterFarmer)[2]->append(hr::kSingles, 5);
             p.e.ai().beforeLandlordCardCount = 1;
             // Bomb 9 is topped by 10, and with the landlord's outlook set that is enough to
             // refuse. In the row above that outlook is open and the same bomb goes.
             p.e.ai().landlordOutlook[1] = 0x40;
         }, false},
        {"partner at one play with a feed, on top, the landlord's outlook set", [](RolePosition& p) {
             p.hand(kAfterFarmer, 3, {11});
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kSingles, 13);
             p.recs(kAfterFarmer)[2]->append(hr::kSingles, 5);
             // Four cards is the largest count at which this rule still bombs; the next row
             // differs only in having 5 and gets false.
             p.e.ai().beforeLandlordCardCount = 4;
             p.e.ai().landlordOutlook[1] = 0x40;
         }, true},
        {"partner at one play with five cards", [](RolePosition& p) {
             p.hand(kAfterFarmer, 3, {11});
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kSingles, 13);
             p.recs(kAfterFarmer)[2]->append(hr::kSingles, 5);
             p.e.ai().beforeLandlordCardCount = 5;
             p.e.ai().landlordOutlook[1] = 0x40;
         }, false},
        {"partner at one play without a feed", [](RolePosition& p) {
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kSingles, 13);
             p.e.ai().beforeLandlordCardCount = 1;
             // Same as the first feed row except that the after-farmer has no single to lead, so
             // bombing would not help the partner out.
             p.e.ai().beforeFarmerOutlook[1] = 0x80;
         }, false},
        // A landlord without bombs.
        {"no landlord bomb, its last play, the partner's top single and outlook", [](RolePosition& p) {
             p.hand(kLandlord, 1);
             // Takes the place of a feed: a partner with the top single can stop the landlord's
             // last play by itself. The next row leaves it out and gets false.
             p.e.ai().beforeLandlordTopSingle = 14;
             p.e.ai().beforeFarmerOutlook[1] = 0x40, p.e.ai().landlordOutlook[1] = 0x40;
         }, true},
        {"no landlord bomb, its last play, the partner's outlook only", [](RolePosition& p) {
             p.hand(kLandlord, 1);
             p.e.ai().beforeFarmerOutlook[1] = 0x40, p.e.ai().landlordOutlook[1] = 0x40;
         }, false},
        {"no landlord bomb, its last play, the partner's outlook and a feed", [](RolePosition& p) {
             p.hand(kLandlord, 1);
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kSingles, 13);
             p.recs(kAfterFarmer)[2]->append(hr::kSingles, 5);
             p.e.ai().beforeFarmerOutlook[1] = 0x40, p.e.ai().landlordOutlook[1] = 0x40;
         }, true},
        {"no landlord bomb: its own outlook in control", [](RolePosition& p) {
             p.hand(kLandlord, 2);
             // The farmer's own control is enough, with no feed and no help from its partner.
             p.e.ai().afterFarmerOutlook[1] = 0x80, p.e.ai().landlordOutlook[1] = 0x40;
         }, true},
        {"no landlord bomb: the partner near control without byte 0", [](RolePosition& p) {
             p.hand(kLandlord, 2);
             p.e.ai().beforeFarmerOutlook[1] = 0x40, p.e.ai().landlordOutlook[1] = 0x40;
         }, false},
        {"no landlord bomb: the partner's byte 0 and a feed", [](RolePosition& p) {
             p.hand(kLandlord, 2);
             p.hand(kBeforeFarmer, 0);
             p.plan(kBeforeFarmer).append(hr::kSingles, 13);
             p.recs(kAfterFarmer)[2]->append(hr::kSingles, 5);
             // Byte 0 of the partner's outlook counts together with the feed. Byte 1 at 0x40
             // alone, in the row above, does not bomb.
             p.e.ai().beforeFarmerOutlook[0] = 0x40, p.e.ai().landlordOutlook[1] = 0x40;
         }, true},
        {"no landlord bomb: the partner in control, nothing to feed", [](RolePosition& p) {
             p.hand(kLandlord, 2);
             // Even 0x80 for the partner gives false here, because the after-farmer has nothing to
             // lead that the partner could take.
             p.e.ai().beforeFarmerOutlook[1] = 0x80;
         }, false},
    };
    enginetest::runDecisionRows(*this, bombNowThreePlays, rows, afterFarmerBombNow, false);
}

}  // namespace
