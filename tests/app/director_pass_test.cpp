// One director pass without a window: the posted module switch is served
// first, a stopped animation ends the pass before the gate, and a paused
// director still decides and counts but does not run the scheduler.
#include <gtest/gtest.h>

#include "CCDirector.h"
#include "CCFrameClock.h"
#include "CCFrameGate.h"
#include "CCScheduler.h"

using namespace cocos2d;

namespace {

class StillClock : public CCFrameClock {
 public:
    unsigned int getTickCount() override { return 1000; }
    void sleepMilliseconds(unsigned int) override {}
};

class UpdateCounter : public CCObject {
 public:
    int updates = 0;
    void update(float) override { ++updates; }
};

int g_switchCalls = 0;
bool g_sawPendingFlagDuringSwitch = true;
void countSwitch() {
    ++g_switchCalls;
    g_sawPendingFlagDuringSwitch = CCDirector::sharedDirector()->m_bSwitchGamePending;
}

class DirectorPassTest : public ::testing::Test {
 protected:
    void SetUp() override {
        director = CCDirector::sharedDirector();
        director->setFrameClock(&clock);
        director->getScheduler()->scheduleUpdateForTarget(&counter, 0, false);
        s_bFrameSkipping = true;
        s_bRedrawThisFrame = false;
        s_nRedrawFrames = 0;
    }
    void TearDown() override {
        director->getScheduler()->unscheduleUpdateForTarget(&counter);
        director->setFrameClock(nullptr);
    }
    StillClock clock;
    UpdateCounter counter;
    CCDirector* director = nullptr;
};

TEST_F(DirectorPassTest, PausedDirectorDecidesAndCountsWithoutUpdatingTheScheduler) {
    const unsigned int drawnBefore = director->getFrameStatistics().drawnSinceStart;
    director->pause();
    s_bRedrawThisFrame = true;
    EXPECT_TRUE(director->shouldDrawFrame());
    EXPECT_FALSE(director->shouldDrawFrame());
    EXPECT_EQ(counter.updates, 0);
    EXPECT_EQ(director->getFrameStatistics().drawnSinceStart, drawnBefore + 1);
    director->resume();
    EXPECT_FALSE(director->shouldDrawFrame());  // skipped, but scheduled work runs
    EXPECT_EQ(counter.updates, 1);
}

TEST_F(DirectorPassTest, PassServesThePostedSwitchFirstAndStopsWhenAnimationIsStopped) {
    g_switchCalls = 0;  // counted per run of the test, which may repeat
    director->setSwitchGameCallback(countSwitch);
    director->stopAnimation();
    director->postSwitchGame("m1");
    director->mainLoop();
    EXPECT_EQ(g_switchCalls, 1);
    EXPECT_FALSE(g_sawPendingFlagDuringSwitch);  // cleared before the callback runs
    EXPECT_EQ(director->m_strSwitchModule, "m1");  // serving never clears the name
    EXPECT_EQ(counter.updates, 0);              // a stopped animation ends the pass before the gate
    director->mainLoop();
    EXPECT_EQ(g_switchCalls, 1);
    director->postSwitchGame("");
    director->mainLoop();
    EXPECT_EQ(g_switchCalls, 2);
    EXPECT_EQ(director->m_strSwitchModule, "");
}

}  // namespace
