// The run loop's timing decisions: the 0.9523 interval, forced frames that do
// not move the interval's reference, and the 100 ms fallback of the timer.
#include <gtest/gtest.h>

#include "CCRunLoopTiming.h"

using namespace cocos2d;

namespace {

TEST(RunLoopTimingTest, IntervalIsShortenedByTheFactorAndTruncated) {
    EXPECT_EQ(animationIntervalTicks(1.0 / 60, 1000000000), 15871666);
    EXPECT_EQ(animationIntervalTicks(1.0 / 60, 1000), 15);
    EXPECT_EQ(fallbackTimerPeriodMs(1.0 / 60), 16u);
    EXPECT_EQ(fallbackTimerPeriodMs(1.0 / 30), 33u);
}

TEST(RunLoopTimingTest, ChoosesForcedIntervalOrSleep) {
    struct Case {
        bool force;
        int64_t now, last, interval;
        CCRunLoopAction expected;
    };
    const Case cases[] = {
        {false, 1000, 990, 15, CCRunLoopAction::kSleep},
        {false, 1005, 990, 15, CCRunLoopAction::kSleep},          // exactly the interval: not yet
        {false, 1006, 990, 15, CCRunLoopAction::kIntervalFrame},
        {true, 995, 990, 15, CCRunLoopAction::kForcedFrame},      // forced before the interval
        {true, 2000, 990, 15, CCRunLoopAction::kForcedFrame},
        {false, 990, 1000, 15, CCRunLoopAction::kSleep},          // signed comparison
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseRunLoopAction(c.force, c.now, c.last, c.interval), c.expected) << c.now << " " << c.last;
    }
}

TEST(RunLoopTimingTest, FallbackTimerRunsOnlyAfterMoreThan100MsWithoutAFrame) {
    struct Case {
        unsigned int now, last;
        bool expected;
    };
    const Case cases[] = {
        {1100, 1000, false}, {1101, 1000, true}, {1016, 1000, false}, {50, 0xFFFFFFF0u, false}, {200, 0xFFFFFFF0u, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fallbackTimerShouldRunPass(c.now, c.last), c.expected) << c.now << " " << c.last;
    }
}

TEST(RunLoopTimingTest, AtMostOneTimerTickWaits) {
    CCCoalescedTick tick;
    EXPECT_TRUE(tick.tryQueue());
    EXPECT_FALSE(tick.tryQueue());  // periods while the main thread is busy add nothing
    EXPECT_FALSE(tick.tryQueue());
    tick.taken();
    EXPECT_TRUE(tick.tryQueue());
}

}  // namespace
