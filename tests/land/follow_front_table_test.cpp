// The front tests of the follow routines, one row per rule: when the careful
// front hands a single, a pair or a triple over to its in-control variant.
#include "FollowFront.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace gameai;
using enginetest::DecisionRow;
using enginetest::RolePosition;
using enginetest::runDecisionRows;

namespace {

using Row = DecisionRow;  // `bombs` reads: goes to the in-control variant
using FollowFrontTable = RolePosition;

// Lays out a list with its count at index 0 and the ranks from index 2 up; index 1 is left as it
// was. The callers pass ranks in ascending order, so the second-highest is the next to last entry.
void safe(uint8_t* list, std::initializer_list<uint8_t> ranks) {
    list[0] = static_cast<uint8_t>(ranks.size());
    int k = 2;
    for (uint8_t r : ranks) list[k++] = r;
}

// The landlord answers a pair of 8s from the before-farmer; plans of three
// singles; the landlord's outlook near control.
void landlordAgainstPair(RolePosition& p) {
    p.hand(kLandlord, 3);
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 3);
    AIObject& ai = p.e.ai();
    ai.lastMoverSeat = 2;
    ai.lastPlayKey = 8;
    // 0x40 is near control and 0x80 in control. The first row shows that near control alone does
    // not hand the pair over, so a true row owes its result to its own change.
    ai.landlordOutlook[1] = 0x40;
}

bool landlordPairFront(RuleEngineState& e) { return followGoesInControl(e, kLandlord, FollowKind::Pair); }

TEST_F(FollowFrontTable, LandlordPair) {
    const Row rows[] = {
        {"near control alone", enginetest::noChange, false},
        {"byte 0 set", [](RolePosition& p) { p.e.ai().landlordOutlook[0] = 0x40; }, true},
        {"byte 1 in control", [](RolePosition& p) { p.e.ai().landlordOutlook[1] = 0x80; }, true},
        {"byte 2 with a bomb", [](RolePosition& p) {
             // Byte 1 keeps its 0x40 from the base. The later row with the same bomb 7 but no byte
             // 2 is false, so byte 2 is what decides here.
             p.e.ai().landlordOutlook[2] = 0x40, p.hand(kLandlord, 3, {7});
         }, true},
        {"byte 2 without a bomb, byte 1 open", [](RolePosition& p) {
             // Clearing byte 1 takes away the base's near control and leaves byte 2 on its own,
             // which does not count without a bomb.
             p.e.ai().landlordOutlook[2] = 0x40, p.e.ai().landlordOutlook[1] = 0;
         }, false},
        {"two bombs, exchanges minus top plays at two", [](RolePosition& p) {
             p.hand(kLandlord, 3, {7, 9});
             // 3 exchanges minus 1 top play leaves 2, which two bombs cover. The next row's 4 - 1
             // = 3 is one too many.
             p.e.ai().landlordDuelTable[0] = 3, p.e.ai().landlordDuelTable[1] = 1;
         }, true},
        {"two bombs, exchanges minus top plays at three", [](RolePosition& p) {
             p.hand(kLandlord, 3, {7, 9});
             p.e.ai().landlordDuelTable[0] = 4, p.e.ai().landlordDuelTable[1] = 1;
         }, false},
        {"one bomb and no lost lead", [](RolePosition& p) { p.hand(kLandlord, 3, {7}); }, false},
        {"safe pairs: the second above the play", [](RolePosition& p) {
             // The second-highest safe pair, 9, is above the play's 8, and 1 lost pair duel (entry
             // 6) is fewer than the 2 safe pairs.
             safe(p.e.ai().landlordSafePairs, {9, 12});
             p.e.ai().landlordDuelTable[6] = 1;
         }, true},
        {"safe pairs: one safe pair only", [](RolePosition& p) { safe(p.e.ai().landlordSafePairs, {12}); }, true},
        {"safe pairs: the highest not above the play", [](RolePosition& p) {
             // The comparison is strict: a highest safe pair of 8 against a play of 8 fails.
             safe(p.e.ai().landlordSafePairs, {8});
         }, false},
        {"safe pairs: as many lost pair duels as safe pairs", [](RolePosition& p) {
             safe(p.e.ai().landlordSafePairs, {9, 12});
             p.e.ai().landlordDuelTable[6] = 2;
         }, false},
        {"safe pairs: the second below the play but above both farmers' pairs", [](RolePosition& p) {
             // The 7 is below the play's 8, so the farmers' pairs decide instead: 5 and 6 are both
             // under 7 and the test passes.
             safe(p.e.ai().landlordSafePairs, {7, 12});
             p.recs(kAfterFarmer)[0]->append(hr::kPairs, 5);
             p.recs(kBeforeFarmer)[0]->append(hr::kPairs, 6);
         }, true},
        {"safe pairs: the second below the play and below a farmer's pair", [](RolePosition& p) {
             safe(p.e.ai().landlordSafePairs, {7, 12});
             p.recs(kAfterFarmer)[0]->append(hr::kPairs, 5);
             // A farmer's pair level with the second-highest safe pair, 7 against 7, is already
             // enough to refuse.
             p.recs(kBeforeFarmer)[0]->append(hr::kPairs, 7);
         }, false},
    };
    runDecisionRows(*this, landlordAgainstPair, rows, landlordPairFront);
}

bool landlordSingleFront(RuleEngineState& e) { return followGoesInControl(e, kLandlord, FollowKind::Single); }

TEST_F(FollowFrontTable, LandlordSingle) {
    const Row rows[] = {
        {"safe singles: the play below the second-highest", [](RolePosition& p) {
             // The second-highest of 9, 12 and 14 is 12, above the play's 8, and 2 lost duels
             // (entry 3) are fewer than the 3 entries.
             safe(p.e.ai().landlordSafeSingles, {9, 12, 14});
             p.e.ai().landlordDuelTable[3] = 2;
         }, true},
        {"safe singles: the play at the second-highest", [](RolePosition& p) {
             safe(p.e.ai().landlordSafeSingles, {9, 12, 14});
             p.e.ai().lastPlayKey = 12;
         }, false},
        {"safe singles: as many lost duels as entries", [](RolePosition& p) {
             safe(p.e.ai().landlordSafeSingles, {9, 12, 14});
             p.e.ai().landlordDuelTable[3] = 3;
         }, false},
        {"safe singles: one entry is never enough", [](RolePosition& p) {
             // The 14 is above the 8 and the row sets no lost duel, yet the answer is false. A
             // lone safe pair does pass, so singles and pairs differ here.
             safe(p.e.ai().landlordSafeSingles, {14});
         }, false},
        {"its top single the 2, played as singles", [](RolePosition& p) {
             p.e.ai().landlordHoldsTopSingle = 15, p.e.ai().landlordTwosAsSingles = 1;
             // 15 is the 2 and 14 the A, so this is the highest play that a single 2 still beats.
             p.e.ai().lastPlayKey = 14;
         }, true},
        {"its top single the 2 from a triple", [](RolePosition& p) {
             p.e.ai().landlordHoldsTopSingle = 15, p.e.ai().landlordTwosAsSingles = 2;
         }, false},
        {"its top single the 2 against a 2", [](RolePosition& p) {
             p.e.ai().landlordHoldsTopSingle = 15, p.e.ai().landlordTwosAsSingles = 1;
             p.e.ai().lastPlayKey = 15;
         }, false},
        {"its top single the A", [](RolePosition& p) {
             // The same 1 in landlordTwosAsSingles has no effect beside a top single of 14: the
             // rule belongs to the 2, not to holding the top single.
             p.e.ai().landlordHoldsTopSingle = 14, p.e.ai().landlordTwosAsSingles = 1;
         }, false},
    };
    runDecisionRows(*this, landlordAgainstPair, rows, landlordSingleFront);
}

// The after-farmer answers its partner's pair of 8s with safe pairs 9 and Q.
void afterFarmerAgainstPartnersPair(RolePosition& p) {
    p.hand(kLandlord, 3, {7});
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 2);
    AIObject& ai = p.e.ai();
    ai.lastMoverSeat = 1;
    ai.lastPlayKey = 8;
    ai.afterFarmerOutlook[1] = 0x40;
    // Against an 8 these two pairs pass the pair test in the landlord's table, so a false result
    // here means that the test was skipped.
    safe(ai.afterFarmerSafePairs, {9, 12});
    ai.afterLandlordDuelTable[1] = 2;
}

bool afterFarmerPairFront(RuleEngineState& e) { return followGoesInControl(e, kAfterFarmer, FollowKind::Pair); }

// The skip needs all its conditions at once. Each row after the first undoes one of them, and the
// front goes in control again.
TEST_F(FollowFrontTable, AfterFarmerSkipsThePairTest) {
    const Row rows[] = {
        {"partner near the end, landlord armed, two top plays", enginetest::noChange, false},
        {"one top play only", [](RolePosition& p) { p.e.ai().afterLandlordDuelTable[1] = 1; }, true},
        {"the partner at three plays", [](RolePosition& p) { p.hand(kBeforeFarmer, 3); }, true},
        {"the landlord unarmed", [](RolePosition& p) { p.hand(kLandlord, 3); }, true},
        {"the landlord's play", [](RolePosition& p) { p.e.ai().lastMoverSeat = 2; }, true},
    };
    runDecisionRows(*this, afterFarmerAgainstPartnersPair, rows, afterFarmerPairFront);
}

bool landlordTripleFront(RuleEngineState& e) { return followTripleGoesInControl(e, kLandlord); }
bool beforeFarmerTripleFront(RuleEngineState& e) { return followTripleGoesInControl(e, kBeforeFarmer); }

TEST_F(FollowFrontTable, Triples) {
    const Row landlordRows[] = {
        {"near control, triples unopposed, the top triple", [](RolePosition& p) {
             p.e.ai().landlordHoldsTopTriple = 9;
         }, true},
        {"near control, triples unopposed, no top triple", enginetest::noChange, false},
        {"near control, a lost triple duel", [](RolePosition& p) {
             p.e.ai().landlordHoldsTopTriple = 9, p.e.ai().landlordDuelTable[9] = 1;
         }, false},
        {"byte 2 without a bomb", [](RolePosition& p) {
             // Byte 1 at 0x40 and the top triple 9 are the same as in the first row, which is
             // true. Byte 2 without a bomb turns that result to false.
             p.e.ai().landlordOutlook[2] = 0x40, p.e.ai().landlordHoldsTopTriple = 9;
         }, false},
        {"byte 2 with a bomb", [](RolePosition& p) {
             p.e.ai().landlordOutlook[2] = 0x40, p.hand(kLandlord, 3, {7});
         }, true},
        {"two bombs, exchanges minus top plays above them", [](RolePosition& p) {
             // 3 exchanges with no top play set exceed the two bombs, and holding the top triple
             // does not make up for it.
             p.hand(kLandlord, 3, {7, 9}), p.e.ai().landlordDuelTable[0] = 3;
             p.e.ai().landlordHoldsTopTriple = 9;
         }, false},
        {"one bomb: the triples duel decides, not the totals", [](RolePosition& p) {
             // 5 exchanges are far more than one bomb covers, but with a single bomb that total is
             // not used: no triple duel is lost and the top triple is held.
             p.hand(kLandlord, 3, {7}), p.e.ai().landlordDuelTable[0] = 5;
             p.e.ai().landlordHoldsTopTriple = 9;
         }, true},
        {"two bombs, exchanges minus top plays at them", [](RolePosition& p) {
             p.hand(kLandlord, 3, {7, 9}), p.e.ai().landlordDuelTable[0] = 2;
         }, true},
    };
    runDecisionRows(*this, landlordAgainstPair, landlordRows, landlordTripleFront);

    // The base sets the landlord's outlook near control, and the open row stays false, so the
    // before-farmer's front answers to its own outlook.
    const Row beforeRows[] = {
        {"a farmer needs no top triple", [](RolePosition& p) { p.e.ai().beforeFarmerOutlook[1] = 0x40; }, true},
        {"open", enginetest::noChange, false},
    };
    runDecisionRows(*this, landlordAgainstPair, beforeRows, beforeFarmerTripleFront);
}

}  // namespace
