// The search AI with the real rule engine's second instance behind its seam:
// installation, and whole games played by the engine for every seat.
#include <gtest/gtest.h>

#include "AIGameState.h"
#include "AIRandom.h"
#include "EngineBridge.h"
#include "LegacyEngineInstall.h"
#include "RandomPolicy.h"
#include "ThreadRandom.h"

namespace {

TEST(LegacyEngineInstall, TheBridgeCallsTheSecondInstance) {
    installLegacyRuleEngine(nullptr);
    installSecondRevisionRuleEngine();
    ASSERT_EQ(installedLegacyRuleEngine(), &secondRevisionRuleEngine());
    installSecondRevisionRuleEngine();
    EXPECT_EQ(installedLegacyRuleEngine(), &secondRevisionRuleEngine());

    seedAIRandom(11);
    threadSrand(11);
    for (int game = 0; game < 100; ++game) {
        AIGameState s;
        dealRandomGame(s);
        applyCallScore(s, s.firstCaller, 3);
        bool sideWon = false;
        const int winner = playOutWithEngine(s, 0, &sideWon);
        ASSERT_GE(winner, 0) << "game " << game;
        EXPECT_EQ(s.hands[winner], 0u);
    }
    installLegacyRuleEngine(nullptr);
}

}  // namespace
