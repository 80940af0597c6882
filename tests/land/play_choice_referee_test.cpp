// The rule engine plays whole seeded deals against itself; the independent
// referee judges every move (cards from the mover's hand, no empty lead, a
// follow beats the play to beat or passes, the deal ends).
#include "SelfPlay.h"

#include <gtest/gtest.h>

namespace {

using namespace gameai;

TEST(PlayChoiceReferee, SeededSelfPlayDealsAreLegalAndEnd) {
    RuleEngineState e;
    ASSERT_EQ(createAIObject(e), 1);
    const std::array<selfplay::Chooser, 3> engine = {
        [&](const selfplay::Table& t, int s) { return selfplay::engineChoice(e, t, s); },
        [&](const selfplay::Table& t, int s) { return selfplay::engineChoice(e, t, s); },
        [&](const selfplay::Table& t, int s) { return selfplay::engineChoice(e, t, s); },
    };
    for (uint32_t deal = 0; deal < 300; ++deal) {
        const selfplay::Outcome out = selfplay::playDeal(selfplay::dealTable(deal, deal % 3), engine);
        ASSERT_TRUE(out.error.empty()) << "deal " << deal << ": " << out.error;
        ASSERT_GE(out.winner, 0);
    }
}

TEST(Referee, JudgesTheRulesItself) {
    using referee::classify;
    using referee::Kind;
    EXPECT_EQ(classify({0x03, 0x14, 0x25, 0x36, 0x07}).kind, Kind::Straight);
    EXPECT_EQ(classify({0x0B, 0x0C, 0x0D, 0x0E, 0x0F}).kind, Kind::None);  // J Q K A 2
    EXPECT_EQ(classify({0x5F, 0x6F}).kind, Kind::Rocket);
    EXPECT_EQ(classify({0x03, 0x13, 0x23, 0x04, 0x14, 0x24, 0x05, 0x06}).kind, Kind::PlaneSingles);
    EXPECT_TRUE(referee::beats(classify({0x04, 0x14, 0x24, 0x34}), classify({0x0F, 0x1F})));
    EXPECT_FALSE(referee::beats(classify({0x04, 0x05, 0x06, 0x07, 0x08, 0x09}), classify({0x03, 0x04, 0x05, 0x06, 0x07})));
    EXPECT_EQ(referee::judgeMove({0x03}, {0x04}, {}), "cards not in the mover's hand");
    EXPECT_EQ(referee::judgeMove({0x03}, {}, {}), "an empty lead");
}

}  // namespace
