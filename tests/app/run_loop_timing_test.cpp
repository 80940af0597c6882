// The run loop's timing decisions: the 0.9523 interval, forced frames that do
// not move the interval's reference, how the idle loop waits for the next
// frame, and the 100 ms fallback of the timer.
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

TEST(RunLoopTimingTest, IdleWaitEndsWhenTheIntervalTestFirstPasses) {
  // Counter at 1000 ticks per ms, interval 15 ms: the frame is due at the
  // first tick where now - last > interval.
  const uint64_t frequency = 1000000;
  struct Case {
    int64_t now, last;
    int64_t ticksLeft;
    int eventWaitMs;
    int64_t sleepMicros;
  };
  const Case cases[] = {
      {0, 0, 15001, 14, 0},          // long wait: events until about 1 ms before due
      {12500, 0, 2501, 1, 0},        // 2.5 ms left: 1 ms of event wait, then the rest
      {13100, 0, 1901, 0, 1901},     // under 2 ms: one precise sleep to the due tick
      {15000, 0, 1, 0, 1},           // exactly the interval: one tick more
      {20000, 0, 0, 0, 0},           // overdue: no wait at all
  };
  for (const Case& c : cases) {
    const int64_t left = ticksUntilFrameDue(c.now, c.last, 15000);
    EXPECT_EQ(left, c.ticksLeft) << c.now;
    const CCIdleWait wait = chooseIdleWait(left, frequency);
    EXPECT_EQ(wait.eventWaitMs, c.eventWaitMs) << c.now;
    EXPECT_EQ(wait.sleepMicros, c.sleepMicros) << c.now;
    // Whatever the wait, the loop never sleeps past the due tick.
    EXPECT_LE(wait.eventWaitMs * 1000 + wait.sleepMicros, c.ticksLeft) << c.now;
    EXPECT_EQ(chooseRunLoopAction(false, c.now + c.ticksLeft, c.last, 15000), CCRunLoopAction::kIntervalFrame);
  }
}

TEST(RunLoopTimingTest, NoPassRunsBeforeTheRestOfTheLastOneIsOver) {
  struct Case {
    CCRunLoopAction action;
    int64_t now, restUntil, expected;
  };
  const Case cases[] = {
      {CCRunLoopAction::kSleep, 2000, 2100, 14001},        // the frame is due after the rest
      {CCRunLoopAction::kSleep, 2000, 0, 14001},           // no rest asked for
      {CCRunLoopAction::kIntervalFrame, 17000, 17500, 500},  // a due frame waits out the rest
      {CCRunLoopAction::kForcedFrame, 2000, 2100, 100},     // so does a forced one
      {CCRunLoopAction::kForcedFrame, 2000, 1900, 0},       // rest over: at once
      {CCRunLoopAction::kIntervalFrame, 17000, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ticksBeforeNextPass(c.action, c.now, 1000, 15000, c.restUntil), c.expected) << c.now << " " << c.restUntil;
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

TEST(RunLoopTimingTest, FallbackTimerLooksAgainWhenAPassCouldBeDue) {
  struct Case {
    unsigned int now, last, expected;
  };
  const Case cases[] = {
      {1000, 1000, 101},        // a frame just ran: nothing can be due for 101 ms
      {1090, 1000, 16},         // never sooner than the period
      {1100, 1000, 16},         // at 101 ms the next tick posts
      {1500, 1000, 16},         // stalled: every period, as before
      {40, 0xFFFFFFF0u, 45},    // across the 32-bit wrap
  };
  for (const Case& c : cases) {
    const unsigned int next = fallbackTimerNextCheckMs(c.now, c.last, 16);
    EXPECT_EQ(next, c.expected) << c.now << " " << c.last;
    if (next > 16) {
      EXPECT_TRUE(fallbackTimerShouldRunPass(c.now + next, c.last));
    }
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
