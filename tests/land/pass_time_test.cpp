// Pass-time evaluation: must a hand pass against the play on the table?
#include "EngineNotation.h"
#include "PassTimeEvaluation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gameai;
using enginetest::cards;

namespace {
uint8_t mustPass(RuleEngineState& e, const std::string& hand, const std::string& play) {
    const std::vector<uint8_t> h = cards(hand), p = cards(play);
    return evaluateSuanPassTime(e, h.data(), static_cast<int>(h.size()), p.data(), static_cast<int>(p.size()));
}
}  // namespace

TEST(PassTime, AnswersByTypeAndKey) {
    struct Case {
        const char* hand;
        const char* play;
        int pass;
    };
    const Case cases[] = {
        {"sb 3", "2", 0},                        // the rocket answers anything
        {"sb 3", "sb", 0},
        {"7777 3", "A", 0},                      // a bomb answers a play that is no bomb
        {"7777 3", "8888", 1},                   // the lowest bomb decides against a bomb
        {"3 4 5 6 7 8 9 T", "A", 1},
        {"3 4 5 6 7 8 9 T", "9", 0},
        {"3 4 5 6 7 8 9 T", "", 0},              // no play: the question does not apply
        {"3 4 5 6 7 8 9 T", "45", 0},            // shapeless play
        {"AAA 2 KK 3 9", "444 5", 0},
        {"AAA", "444 5", 1},                     // a triple but no other card for a kicker
        {"AAA 2 KK 3 9", "5555 67", 1},          // four with two: only a bomb or the rocket
        {"AAA 2 KK 3 9", "5555 66 77", 1},
        {"7777 8888", "sb", 1},                  // bombs never answer the rocket
        {"456789TJ", "34567", 0},
        {"456789TJ", "3456789TJ", 1},            // the straight is too short
        {"44 55 66 77", "33 44 55", 0},
        {"44 55 66 77", "33 44 55 66 77", 1},
    };
    for (const Case& c : cases) {
        RuleEngineState e;
        createAIObject(e);
        EXPECT_EQ(mustPass(e, c.hand, c.play), c.pass) << c.hand << " against " << c.play;
    }
}

TEST(PassTime, LeavesTheOtherSeatsAndPadsTheNextSeatsList) {
    RuleEngineState e;
    createAIObject(e);
    e.ai().myCardCount = 2;
    e.ai().myCards[0] = 0x13;
    e.ai().myCards[1] = 0x14;
    mustPass(e, "3 4 5", "9");
    EXPECT_EQ(e.ai().nextSeatCardCount, 3);
    EXPECT_EQ(e.ai().nextSeatCards[3], 0xFF);
    EXPECT_EQ(e.ai().myCards[1], 0x14);
    EXPECT_EQ(e.ai().myCards[2], 0xFF);
    EXPECT_EQ(e.ai().lastPlayType, 1);
    EXPECT_EQ(e.ai().lastPlayKey, 9);
    EXPECT_EQ(e.ai().lastPlayInfo[0], 1);
}
