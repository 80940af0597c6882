// The simulated deal: turn order, validated plays, dealing and re-dealing, the
// playout policy's rules, and a seeded soak of whole random games.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "AIGameState.h"
#include "AIRandom.h"
#include "AITestCards.h"
#include "RandomPolicy.h"
#include "ThreadRandom.h"

namespace {

// Seat `seat` leads or follows a last play made by `lastMover`; seat 2 is landlord.
AIGameState position(const char* h0, const char* h1, const char* h2, int32_t status, int lastMover = -1,
                     const char* last = "") {
    // Builds the state without checking it, so tests can set up hands that share cards or seats
    // that do not exist. The defaults describe a lead with no last play.
    AIGameState s;
    s.hands[0] = cards(h0);
    s.hands[1] = cards(h1);
    s.hands[2] = cards(h2);
    s.landlord = 2;
    s.status = status;
    s.lastMover = lastMover;
    s.lastMask = cards(last);
    int32_t key = 0, second = 0;
    s.lastType = classifyCardMask(s.lastMask, key, second);
    s.lastKey = key;
    s.lastSecond = second;
    return s;
}

// Reads the seat to move from the state, so it must be called before the move is applied and the
// turn passes on.
CardMask playedCards(const AIGameState& s, const MoveOutputs& move) {
    return s.moveToMask(s.currentSeat(), move.pairs, move.pairCount);
}

TEST(AIGameStateTurns, PassRulesAndLandlordSingleMark) {
    AIGameState s = position("34", "56", "78", StatusFollowingRight, 0, "3");
    testing::internal::CaptureStdout();
    // It is seat 1's turn, so a pass by seat 2 is refused with a message and the status stays as
    // it was.
    EXPECT_FALSE(s.pass(2));
    EXPECT_EQ("[ERROR] Cannot pass!\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(StatusFollowingRight, s.status);

    EXPECT_TRUE(s.pass(1));
    EXPECT_EQ(StatusFollowingLeft, s.status);
    // Only the landlord's pass on a single sets the mark; seat 1 is a farmer, so its pass leaves
    // it unset.
    EXPECT_EQ(kNoLandlordSingle, s.landlordSingleMark);
    // The landlord (seat 2) passes on a single: the mark records its rank,
    // and two passes in a row give the lead back to the last mover.
    EXPECT_TRUE(s.pass(2));
    EXPECT_EQ(0, s.landlordSingleMark);
    EXPECT_EQ(StatusOutingLocal, s.status);
    EXPECT_EQ(StatusFollowingLeft, s.prevStatus);

    AIGameState lead = position("3", "4", "9T", StatusOutingLeft);
    // A mark left from an earlier pass is cleared once the landlord plays a card.
    lead.landlordSingleMark = 5;
    EXPECT_TRUE(lead.playCards(2, cards("9")));
    EXPECT_EQ(kNoLandlordSingle, lead.landlordSingleMark);
}

TEST(AIGameStateTurns, PlayCardsRefusalsChangeNothing) {
    // Seat 0 has to beat the 7 of seat 2. In the refused plays the 8 belongs to seat 1, the 9 is
    // played out of turn, the 6 is held but too low, and 34 is no play type.
    const AIGameState start = position("3456", "89", "TJ", StatusFollowingLocal, 2, "7");
    struct Case {
        const char* name;
        int seat;
        const char* play;
    } refused[] = {
        {"not held", 0, "8"}, {"not its turn", 1, "9"}, {"does not beat", 0, "6"}, {"no type", 0, "34"},
    };
    for (const Case& c : refused) {
        AIGameState s = start;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(s.playCards(c.seat, cards(c.play))) << c.name;
        EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("[ERROR] cards cannot be outed!"));
        // Compares the whole object rather than chosen fields, so a refusal that had already
        // changed anything, such as the hand or the turn, is caught.
        EXPECT_EQ(0, std::memcmp(&s, &start, sizeof s)) << c.name;
    }
    AIGameState lead = position("3456", "89", "TJ", StatusOutingLocal);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(lead.playCards(0, cards("35")));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(lead.playCards(0, cards("3")));
    EXPECT_EQ(StatusFollowingRight, lead.status);
    // Lone ranks get suit 0 from cards(), so "456" names the same bits that remain of "3456" after
    // the 3 is gone.
    EXPECT_EQ(cards("456"), lead.hands[0]);
}

TEST(AIGameStateTurns, WinnerIsTheLowestEmptySeat) {
    // Seats 0 and 2 are both empty and the lower number wins. Once seat 0 holds a card, seat 2 is
    // reported.
    AIGameState s = position("", "3", "", StatusOutingRight);
    EXPECT_EQ(0, s.winner());
    s.hands[0] = cards("4");
    EXPECT_EQ(2, s.winner());
    bool landlordWon = false, sideWon = true;
    seedAIRandom(7);
    // The deal is already decided, so the playout returns the existing winner and only fills in
    // the flags. Seat 2 is the landlord, so the landlord won and seat 0's side lost; both flags
    // start with the opposite value.
    EXPECT_EQ(2, playOutRandom(s, &landlordWon, 0, &sideWon));
    EXPECT_TRUE(landlordWon);
    EXPECT_FALSE(sideWon);
}

TEST(AIGameStateTurns, UncheckedMoveNeverTakesCardsTheHandLacks) {
    AIGameState s = position("33", "4", "5", StatusOutingLocal);
    // One entry of rank 0 with three copies, while the hand holds only two. Unchecked skips the
    // rules of play, but the move is still refused as a whole and the two 3s stay.
    const uint8_t threeThrees[1][2] = {{0, 3}};
    EXPECT_FALSE(s.applyMoveUnchecked(0, threeThrees, 1, CT_THREE_SAME, 0, 0));
    EXPECT_EQ(cards("33"), s.hands[0]);
}

TEST(Dealing, DealsAFullDeckAndAFirstCaller) {
    threadSrand(3);
    seedAIRandom(3);
    for (int i = 0; i < 50; ++i) {
        AIGameState s;
        dealRandomGame(s);
        EXPECT_EQ(17, cardCount(s.hands[0]));
        EXPECT_EQ(17, cardCount(s.hands[1]));
        EXPECT_EQ(17, cardCount(s.hands[2]));
        EXPECT_EQ(3, cardCount(s.bottom));
        // The counts add up to 17 * 3 + 3 = 54, so a union equal to the full deck also proves that
        // no card was dealt twice.
        EXPECT_EQ(kFullDeckMask, s.hands[0] | s.hands[1] | s.hands[2] | s.bottom);
        EXPECT_EQ(s.firstCaller, s.currentSeat());
        EXPECT_TRUE(isCallingStatus(s.status));
    }
}

TEST(Dealing, RedistributionKeepsCountsAndThePool) {
    threadSrand(11);
    seedAIRandom(11);
    AIGameState s;
    dealRandomGame(s);
    for (bool withBottom : {false, true}) {
        for (int kept = 0; kept < 3; ++kept) {
            // Works on a copy, so each combination of kept seat and bottom handling starts from
            // the same deal.
            AIGameState r = s;
            redistributeHiddenCards(r, kept, withBottom);
            EXPECT_EQ(s.hands[kept], r.hands[kept]);
            // The pool is what the kept seat cannot see: the other two hands and, if withBottom is
            // set, the bottom cards. Cards may move within it but none may enter or leave, so the
            // unions before and after must match.
            CardMask poolBefore = 0, poolAfter = 0;
            for (int seat = 0; seat < 3; ++seat) {
                EXPECT_EQ(cardCount(s.hands[seat]), cardCount(r.hands[seat]));
                if (seat == kept) continue;
                poolBefore |= s.hands[seat];
                poolAfter |= r.hands[seat];
            }
            EXPECT_EQ(3, cardCount(r.bottom));
            if (withBottom) {
                poolBefore |= s.bottom;
                poolAfter |= r.bottom;
            } else {
                EXPECT_EQ(s.bottom, r.bottom);
            }
            EXPECT_EQ(poolBefore, poolAfter);
        }
    }
}

TEST(Dealing, OverlappingHandsStayInsideThePool) {
    // Both hidden hands name the same three cards, so their counts ask for six while the pool
    // holds three. The cards must be shared out without repeats, even though the hands then come
    // up short.
    AIGameState s = position("3", "456", "456", StatusOutingLocal);
    threadSrand(5);
    redistributeHiddenCards(s, 0, false);
    EXPECT_EQ(cards("456"), s.hands[1] | s.hands[2]);
    EXPECT_EQ(0u, s.hands[1] & s.hands[2]);
}

TEST(BiddingStep, BidThreeEndsAndAllPassRedeals) {
    AIGameState s;
    seedAIRandom(2);
    threadSrand(2);
    dealRandomGame(s);
    const int first = s.firstCaller;
    applyCallScore(s, first, 1);
    EXPECT_EQ(1, s.curScore);
    EXPECT_EQ(callingStatus(seatMod(first + 1)), s.status);
    testing::internal::CaptureStdout();
    // A bid has to exceed the current score. The refused 1 does not use up the turn, since the
    // same seat bids 3 right after it.
    applyCallScore(s, seatMod(first + 1), 1);
    EXPECT_EQ("[ERROR] call score = 1, curScore = 1!\n", testing::internal::GetCapturedStdout());
    // Saved before the deciding bid because that bid hands these three cards to the landlord,
    // whose hand grows from 17 to 20.
    const CardMask bottom = s.bottom;
    applyCallScore(s, seatMod(first + 1), 3);
    EXPECT_EQ(seatMod(first + 1), s.landlord);
    EXPECT_EQ(20, cardCount(s.hands[s.landlord]));
    EXPECT_EQ(bottom, s.hands[s.landlord] & bottom);
    EXPECT_EQ(outingStatus(s.landlord), s.status);
}

// Runs the policy for one position `times` times (aiRandom reseeded each time)
// and returns the distinct plays it made.
std::vector<CardMask> policyPlays(const AIGameState& s, int times) {
    std::vector<CardMask> plays;
    for (int i = 0; i < times; ++i) {
        // Seeding with the loop index gives a different but repeatable set of draws each time, so
        // a failure shows up again on the next run.
        seedAIRandom(static_cast<uint32_t>(i));
        MoveOutputs move;
        pickRandomMove(s, move);
        // A pass is recorded as the empty mask, which is why 0 stands for passing in the lists of
        // allowed plays.
        const CardMask play = move.type == CT_NONE ? 0 : playedCards(s, move);
        if (std::find(plays.begin(), plays.end(), play) == plays.end()) plays.push_back(play);
    }
    return plays;
}

TEST(RandomPolicy, FollowRules) {
    // In these positions seat 0 moves and lastMover tells whether the partner (1) or the landlord
    // (2) made the last play. For the line case 6789T would also beat 34567, yet only 56789 is
    // allowed, the lowest line that wins.
    struct Case {
        const char* name;
        AIGameState state;
        std::vector<CardMask> allowed;
    } cases[] = {
        // Seat 0 is a farmer; seat 1 its partner, seat 2 the landlord.
        {"partner's single A is passed", position("2", "A", "3", StatusFollowingLocal, 1, "A"), {0}},
        {"partner's pair line is passed", position("JJQQKK", "334455", "3", StatusFollowingLocal, 1, "334455"), {0}},
        {"partner's K may be beaten, rarely passed", position("A", "K", "3", StatusFollowingLocal, 1, "K"),
         {cards("A"), 0}},
        {"partner's pair K may be beaten, rarely passed", position("AA", "KK", "3", StatusFollowingLocal, 1, "KK"),
         {cards("AA"), 0}},
        {"partner's pair A is passed", position("22", "AA", "3", StatusFollowingLocal, 1, "AA"), {0}},
        {"nothing answers a rocket", position("2222", "sb", "3", StatusFollowingLocal, 2, "sb"), {0}},
        {"a lower bomb never answers a bomb", position("3333 5", "3", "3", StatusFollowingLocal, 2, "4444"), {0}},
        {"lowest beating single", position("4 9 2", "3", "3", StatusFollowingLocal, 2, "5"), {cards("9")}},
        {"line window ends just above", position("56789TJ", "3", "3", StatusFollowingLocal, 2, "34567"),
         {cards("5678 9")}},
        {"bomb or rocket over a non-bomb", position("2222 sb 4", "3", "3", StatusFollowingLocal, 2, "A"),
         {cards("2"), cards("2222"), cards("sb")}},
    };
    for (const Case& c : cases) {
        // Checks that each play seen is allowed, not that each allowed play was seen, so a rare
        // choice that 300 seeds miss does not fail the test.
        for (CardMask play : policyPlays(c.state, 300)) {
            EXPECT_NE(c.allowed.end(), std::find(c.allowed.begin(), c.allowed.end(), play))
                << c.name << ": played 0x" << std::hex << play;
        }
    }
}

TEST(RandomPolicy, LeadsTheShortStraightFromItsStart) {
    const AIGameState s = position("345678", "3", "3", StatusOutingLocal);
    // Guards against an empty success: without it the test would pass if the policy had led no
    // straight at all.
    bool sawStraight = false;
    for (int i = 0; i < 200; ++i) {
        seedAIRandom(static_cast<uint32_t>(i));
        MoveOutputs move;
        pickRandomMove(s, move);
        if (move.type != CT_SINGLE_LINE) continue;
        sawStraight = true;
        // The hand also holds 45678 and the six-card line, but a led straight has to be the five
        // cards from rank 0, so key is 0 and second is 4.
        EXPECT_EQ(cards("34567"), playedCards(s, move));
        EXPECT_EQ(0, move.key);
        EXPECT_EQ(4, move.second);
    }
    EXPECT_TRUE(sawStraight);
}

// Whole random games: every policy move is a legal play that classifies as
// the policy states, no card is lost or doubled, and every game ends.
TEST(RandomPolicy, SeededSoakPlaysLegalGamesToTheirEnd) {
    // Both generators are seeded because the deal and the policy depend on them; with only one
    // fixed, a failing game number could not be replayed.
    seedAIRandom(1234);
    threadSrand(1234);
    for (int game = 0; game < 20000; ++game) {
        AIGameState s;
        dealRandomGame(s);
        applyCallScore(s, s.firstCaller, 3);
        ASSERT_TRUE(isOutingStatus(s.status));
        int steps = 0;
        CardMask played = 0;
        while (s.winner() < 0) {
            // Turns an endless game, for instance one that only passes, into a failure instead of
            // a hang.
            ASSERT_LT(++steps, kPlayoutStepCap) << "game " << game;
            const int seat = s.currentSeat();
            MoveOutputs move;
            pickRandomMove(s, move);
            if (move.type == CT_NONE) {
                // A pass is valid only against a last play, so a policy that finds nothing to lead
                // is an error.
                ASSERT_TRUE(isFollowingStatus(s.status)) << "game " << game;
                ASSERT_TRUE(s.pass(seat));
                continue;
            }
            const CardMask play = playedCards(s, move);
            // Must come before playCards, which removes the cards from the hand this line compares
            // with.
            ASSERT_EQ(0u, play & ~s.hands[seat]) << "game " << game;
            int32_t key = 0, second = 0;
            ASSERT_EQ(move.type, classifyCardMask(play, key, second)) << "game " << game;
            // The classifier gives a rocket key 0, so the policy's own key for it is not held to
            // that value.
            if (move.type != CT_ROCKET) {
                ASSERT_EQ(move.key, key) << "game " << game;
            }
            ASSERT_EQ(move.second, second) << "game " << game;
            ASSERT_TRUE(s.playCards(seat, play)) << "game " << game;
            played |= play;
            // The union shows that no card vanished, and the count of 54 on the next line shows
            // that none is in two places. Neither check is enough alone.
            ASSERT_EQ(kFullDeckMask, s.hands[0] | s.hands[1] | s.hands[2] | played);
            ASSERT_EQ(54, cardCount(s.hands[0]) + cardCount(s.hands[1]) + cardCount(s.hands[2]) + cardCount(played));
        }
    }
}

TEST(PlayOutRandom, StopsOnStatesThatCannotBePlayed) {
    AIGameState bidding = position("3", "4", "5", StatusCallingLocal);
    // A deal still in the bidding has no player to lead, so the playout gives up with -1; the null
    // flags show that both results are optional.
    EXPECT_EQ(-1, playOutRandom(bidding, nullptr, 0, nullptr));
    // A last mover outside the table must not keep the passes going forever.
    AIGameState strange = position("3", "4", "5", StatusFollowingLocal, 7, "2");
    strange.landlord = 9;
    seedAIRandom(1);
    bool sideWon = true;
    const int winner = playOutRandom(strange, nullptr, 0, &sideWon);
    // The state makes no sense, so no particular winner is expected. What counts is that the call
    // returns, with -1 or a real seat.
    EXPECT_GE(winner, -1);
    EXPECT_LE(winner, 2);
}

}  // namespace
