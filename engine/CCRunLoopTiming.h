// The run loop's timing decisions as pure functions: when a pass runs because
// a forced frame was asked for, when because the frame interval has passed,
// how the loop waits for the next frame, and when the fallback timer runs a
// pass (modal loops, window drags).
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

// Counter ticks until the interval test above first answers kIntervalFrame
// (at least 1 while it answers kSleep).
int64_t ticksUntilFrameDue(int64_t now, int64_t lastFrameTime, int64_t intervalTicks);

// Counter ticks the loop still waits before it runs the chosen action: the
// rest the last pass asked for (restUntil, 0 for none) and, when no pass is
// due, the time until the next frame is due. 0: run it now.
int64_t ticksBeforeNextPass(CCRunLoopAction action, int64_t now, int64_t lastFrameTime, int64_t intervalTicks,
                            int64_t restUntil);

// How an idle loop waits for its next frame. Blocking on the window system's
// events until shortly before the frame is due costs one wake-up instead of
// one per millisecond; the last stretch is slept precisely, because an event
// wait only counts whole milliseconds and would start the frame up to one
// late. Events arriving during that short sleep are handled right after it,
// still before the frame.
struct CCIdleWait {
  int eventWaitMs = 0;       // > 0: wait this long for an event
  int64_t sleepMicros = 0;   // > 0 (and no event wait): sleep this long
};

// Below this much time left the loop sleeps precisely instead of waiting.
const double kPreciseSleepBelowMs = 2.0;

CCIdleWait chooseIdleWait(int64_t ticksUntilDue, uint64_t frequency);

// True when more than 100 ms have passed since the last interval-driven frame.
bool fallbackTimerShouldRunPass(unsigned int nowTick, unsigned int lastFrameTick);

// The fallback timer's period: the starting interval in whole milliseconds.
unsigned int fallbackTimerPeriodMs(double intervalSeconds);

// When the fallback timer should look again after a tick that found frames
// running: not before more than 100 ms can have passed since the last frame,
// and never sooner than its period. While the loop stalls, the ticks come at
// the period, as before; while frames run, the timer thread sleeps instead of
// waking every period for nothing.
unsigned int fallbackTimerNextCheckMs(unsigned int nowTick, unsigned int lastFrameTick, unsigned int periodMs);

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
