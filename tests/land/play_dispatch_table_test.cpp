// Which follow routine answers which play type for which role, and the
// before-farmer's rule against the long plays (four with two pairs, four
// triples, four triples with four pairs).
#include "BombDecisions.h"
#include "EnginePlayClassifier.h"
#include "FollowBombDecisions.h"
#include "FollowRoutines.h"
#include "RolePosition.h"

#include <gtest/gtest.h>

using namespace gameai;
using enginetest::RolePosition;

namespace {

TEST(FollowDispatch, NamedRoutinePerTypeAndRole) {
    struct Row {
        int type;
        // A null here drops only the comparison with a named routine; the table must still return
        // some routine for that type and role.
        FollowRoutine landlord, afterFarmer, beforeFarmer;  // null: not checked by pointer
    };
    const Row rows[] = {
        {EPT_SINGLE, landlordFollowSingle, afterFarmerFollowSingle, beforeFarmerFollowSingle},
        {EPT_PAIR, landlordFollowPair, afterFarmerFollowPair, beforeFarmerFollowPair},
        {EPT_TRIPLE, nullptr, afterFarmerFollowTriple, beforeFarmerFollowTriple},
        {EPT_TRIPLE_SINGLE, landlordFollowTripleSingle, afterFarmerFollowTripleSingle, beforeFarmerFollowTripleSingle},
        {EPT_TRIPLE_PAIR, landlordFollowTriplePair, afterFarmerFollowTriplePair, beforeFarmerFollowTriplePair},
        {EPT_TRIPLE_LINE2, landlordFollowTripleLine2, afterFarmerFollowTripleLine2, beforeFarmerFollowTripleLine2},
        {EPT_FOUR_TWO, landlordFollowFourTwo, nullptr, nullptr},
        {EPT_TRIPLE_LINE2_SINGLES, landlordFollowTripleLine2Singles, afterFarmerFollowTripleLine2Singles,
         beforeFarmerFollowTripleLine2Singles},
        {EPT_TRIPLE_LINE3, landlordFollowTripleLine3, afterFarmerFollowTripleLine3, beforeFarmerFollowTripleLine3},
        {EPT_TRIPLE_LINE2_PAIRS, landlordFollowTripleLine2Pairs, afterFarmerFollowTripleLine2Pairs,
         beforeFarmerFollowTripleLine2Pairs},
        {EPT_FOUR_TWO_PAIRS, landlordFollowFourTwoPairs, nullptr, nullptr},
        {EPT_TRIPLE_LINE3_SINGLES, landlordFollowTripleLine3Singles, afterFarmerFollowTripleLine3Singles,
         beforeFarmerFollowTripleLine3Singles},
        {EPT_TRIPLE_LINE3_PAIRS, landlordFollowTripleLine3Pairs, afterFarmerFollowTripleLine3Pairs,
         beforeFarmerFollowTripleLine3Pairs},
        {EPT_STRAIGHT, landlordFollowStraight, afterFarmerFollowStraight, beforeFarmerFollowStraight},
        {EPT_PAIR_LINE, landlordFollowPairLine, afterFarmerFollowPairLine, beforeFarmerFollowPairLine},
        {EPT_BOMB, landlordFollowBomb, afterFarmerFollowBomb, beforeFarmerFollowBomb},
    };
    for (const Row& row : rows) {
        // The order matters, because the role number is the index: 0 is the landlord, 1 the
        // after-farmer and 2 the before-farmer.
        const FollowRoutine want[3] = {row.landlord, row.afterFarmer, row.beforeFarmer};
        for (int role = 0; role < 3; ++role) {
            const FollowRoutine got = followRoutineOf(static_cast<uint8_t>(row.type), static_cast<uint8_t>(role));
            EXPECT_NE(got, nullptr) << "type " << row.type << " role " << role;
            if (want[role]) EXPECT_EQ(got, want[role]) << "type " << row.type << " role " << role;
        }
    }
    // Every other long play has an answer for every role.
    for (int type : {EPT_TRIPLE_LINE4, EPT_TRIPLE_LINE4_SINGLES, EPT_TRIPLE_LINE4_PAIRS, EPT_TRIPLE_LINE5,
                     EPT_TRIPLE_LINE5_SINGLES})
        for (int role = 0; role < 3; ++role)
            EXPECT_NE(followRoutineOf(static_cast<uint8_t>(type), static_cast<uint8_t>(role)), nullptr) << type;
}

// Covers both ends of the type range as well as the rocket, so a type that matches no play must
// give null and not a neighbouring entry.
TEST(FollowDispatch, NothingAnswersTheRocketOrAnUnknownType) {
    for (int type : {0, static_cast<int>(EPT_ROCKET), 23, 0xFF})
        for (int role = 0; role < 3; ++role)
            EXPECT_EQ(followRoutineOf(static_cast<uint8_t>(type), static_cast<uint8_t>(role)), nullptr) << type;
    // Uses a type that has a routine for each of the three roles, so the null can come only from
    // the role.
    EXPECT_EQ(followRoutineOf(EPT_SINGLE, 3), nullptr) << "a role above 2";
}

// The long plays that only a bomb answers, by role: which position answers
// with a bomb. The landlord, three plays, holds the bomb 10.
using LongPlayDispatch = RolePosition;

// The type serves both to look up the routine and to fill the last play's type in the state. The
// last field says whether the routine must write an answer, not which bomb it picks.
struct LongRow {
    const char* rule;
    int type;
    int role;
    enginetest::Setup setup;
    bool bombs;
};

// The common start for each row: three plays for every role and a bomb for the landlord alone. Row
// setups then replace the before-farmer's hand, so this has to run before them.
void landlordThreePlays(RolePosition& p) {
    p.hand(kLandlord, 3, {10});
    p.hand(kAfterFarmer, 3);
    p.hand(kBeforeFarmer, 3);
}

TEST_F(LongPlayDispatch, BeforeFarmerRule) {
    // Several rows share one position and differ only in the play type, so a changed answer there
    // comes from the dispatch and not from the cards.
    const LongRow rows[] = {
        // Two plays and two bombs: the bomb decision bombs the landlord.
        {"four with two pairs from the landlord: the bomb decision runs", EPT_FOUR_TWO_PAIRS, kBeforeFarmer,
         [](RolePosition& p) {
             // The two bombs lie on either side of the landlord's 10. The mover is the
             // before-farmer, so seat 1, the next one, is the landlord.
             p.hand(kBeforeFarmer, 2, {9, 11});
             p.e.ai().lastMoverSeat = 1;
         },
         true},
        {"four triples from the landlord: not beaten", EPT_TRIPLE_LINE4, kBeforeFarmer,
         [](RolePosition& p) {
             // The same hand and last mover as in the row above, where the answer was a bomb.
             // Against four triples the routine writes nothing, although the bombs are there.
             p.hand(kBeforeFarmer, 2, {9, 11});
             p.e.ai().lastMoverSeat = 1;
         },
         false},
        {"four triples with four pairs from the landlord: not beaten", EPT_TRIPLE_LINE4_PAIRS, kBeforeFarmer,
         [](RolePosition& p) {
             // Four pairs added to the four triples change nothing: with two plays left this type
             // is let through as well.
             p.hand(kBeforeFarmer, 2, {9, 11});
             p.e.ai().lastMoverSeat = 1;
         },
         false},
        // One play and a bomb, the landlord near control.
        {"four triples from the landlord, one play left: the bomb decision first", EPT_TRIPLE_LINE4, kBeforeFarmer,
         [](RolePosition& p) {
             // Two facts differ from the row of the same type that is not beaten: one play is left
             // instead of two, and the landlord's outlook is set. Together they turn the answer
             // into a bomb.
             p.hand(kBeforeFarmer, 1, {9});
             p.e.ai().lastMoverSeat = 1;
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         true},
        {"four triples with four pairs, one play left", EPT_TRIPLE_LINE4_PAIRS, kBeforeFarmer,
         [](RolePosition& p) {
             p.hand(kBeforeFarmer, 1, {9});
             p.e.ai().lastMoverSeat = 1;
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         true},
        {"four with two pairs from the partner, one play left", EPT_FOUR_TWO_PAIRS, kBeforeFarmer,
         [](RolePosition& p) {
             p.hand(kBeforeFarmer, 0, {9});
             // Seat 2 is the previous one, which for the before-farmer is the after-farmer, its
             // partner. The bomb is played here even over the partner's cards.
             p.e.ai().lastMoverSeat = 2;
             p.e.ai().landlordOutlook[1] = 0x40;
         },
         true},
        {"a four with two from the landlord: the bomb decision", EPT_FOUR_TWO, kBeforeFarmer,
         [](RolePosition& p) {
             // The position is that of the first row, and a four with two gets the same answer as
             // a four with two pairs.
             p.hand(kBeforeFarmer, 2, {9, 11});
             p.e.ai().lastMoverSeat = 1;
         },
         true},
        {"five triples from the landlord: the bomb decision", EPT_TRIPLE_LINE5, kBeforeFarmer,
         [](RolePosition& p) {
             // Five triples are bombed from the very position in which four triples are let go, so
             // the exception does not extend to longer triple lines.
             p.hand(kBeforeFarmer, 2, {9, 11});
             p.e.ai().lastMoverSeat = 1;
         },
         true},
    };
    for (const LongRow& row : rows) {
        // The order is fixed: reset clears the row before, the common start fills all three hands,
        // and the row's own setup then overrides parts of them.
        reset();
        landlordThreePlays(*this);
        row.setup(*this);
        // The routine receives nothing but the state, so the type and role used for the lookup are
        // stored there too and the two agree.
        e.ai().lastPlayType = static_cast<uint8_t>(row.type);
        e.ai().myRole = static_cast<uint8_t>(row.role);
        FollowRoutine routine = followRoutineOf(static_cast<uint8_t>(row.type), static_cast<uint8_t>(row.role));
        // This must stop the test and not just record a failure, since the next step calls through
        // the pointer.
        ASSERT_NE(routine, nullptr) << row.rule;
        routine(e);
        // Only whether something was written is compared, so a change in which of the two bombs is
        // chosen would not show here.
        EXPECT_EQ(!written().empty(), row.bombs) << row.rule;
    }
}

}  // namespace
