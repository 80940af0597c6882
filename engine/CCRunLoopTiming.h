// The run loop's timing decisions as pure functions: when a pass runs because
// a forced frame was asked for, when because the frame interval has passed,
// and when the fallback timer runs a pass (modal loops, window drags).
#pragma once

#include <atomic>
#include <cstdint>

namespace cocos2d {

// The due test uses a slightly shorter interval than the nominal one, so a
// frame is never a whole interval late because of timer jitter.
const double kAnimationIntervalFactor = 0.9523;

// The fallback timer runs a pass only after this long without a frame.
const unsigned int kFallbackTimerGapMs = 100;

enum class CCRunLoopAction { kForcedFrame, kIntervalFrame, kSleep };

// Interval in performance-counter ticks: seconds x 0.9523 x frequency, truncated.
int64_t animationIntervalTicks(double seconds, uint64_t frequency);

CCRunLoopAction chooseRunLoopAction(bool forceRedraw, int64_t now, int64_t lastFrameTime, int64_t intervalTicks);

// True when more than 100 ms have passed since the last interval-driven frame.
bool fallbackTimerShouldRunPass(unsigned int nowTick, unsigned int lastFrameTick);

// The fallback timer's period: the starting interval in whole milliseconds.
unsigned int fallbackTimerPeriodMs(double intervalSeconds);

// At most one fallback-timer tick waits in the event queue, like a system
// timer message: a main thread that was busy for a while then finds one tick,
// not one per period, each of which would run a pass. The timer thread calls
// tryQueue (posting only when it answers true); the main thread calls taken
// when it handles the tick.
class CCCoalescedTick {
 public:
  bool tryQueue() { return !m_queued.exchange(true); }
  void taken() { m_queued = false; }

 private:
  std::atomic<bool> m_queued{false};
};

}  // namespace cocos2d
