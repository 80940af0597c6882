// Pure arithmetic; the run loop supplies the clocks.
#include "CCRunLoopTiming.h"

namespace cocos2d {

// For 1/60 s at 10,000,000 ticks per second this gives 158716.
int64_t animationIntervalTicks(double seconds, uint64_t frequency) {
  return static_cast<int64_t>(seconds * kAnimationIntervalFactor * static_cast<double>(frequency));
}

// A forced frame wins even when the interval has not passed.
CCRunLoopAction chooseRunLoopAction(bool forceRedraw, int64_t now, int64_t lastFrameTime, int64_t intervalTicks) {
  if (forceRedraw) {
    return CCRunLoopAction::kForcedFrame;
  }
  if (now - lastFrameTime > intervalTicks) {
    return CCRunLoopAction::kIntervalFrame;
  }
  return CCRunLoopAction::kSleep;
}

int64_t ticksUntilFrameDue(int64_t now, int64_t lastFrameTime, int64_t intervalTicks) {
  // With a last frame at 1000 and an interval of 500, now = 1200 leaves 301: at 1501 the
  // difference is 501, the first value above 500.
  const int64_t left = lastFrameTime + intervalTicks - now + 1;  // the test is "greater than"
  return left > 0 ? left : 0;
}

// The longer wait wins, so even a forced frame sits out the rest the last pass asked for.
int64_t ticksBeforeNextPass(CCRunLoopAction action, int64_t now, int64_t lastFrameTime, int64_t intervalTicks,
                            int64_t restUntil) {
  const int64_t rest = restUntil > now ? restUntil - now : 0;
  const int64_t due = action == CCRunLoopAction::kSleep ? ticksUntilFrameDue(now, lastFrameTime, intervalTicks) : 0;
  return rest > due ? rest : due;
}

CCIdleWait chooseIdleWait(int64_t ticksUntilDue, uint64_t frequency) {
  CCIdleWait wait;
  // Both waits stay 0, meaning run now; the frequency test also guards the division below.
  if (ticksUntilDue <= 0 || frequency == 0) {
    return wait;
  }
  const double msLeft = static_cast<double>(ticksUntilDue) * 1000.0 / static_cast<double>(frequency);
  if (msLeft >= kPreciseSleepBelowMs) {
    // Wake about a millisecond early; the rest is slept precisely.
    wait.eventWaitMs = static_cast<int>(msLeft - 1.0);
  } else {
    // Adding 0.999 rounds a part of a microsecond up, so the sleep does not end before the frame
    // is due: 0.1 becomes 1.
    wait.sleepMicros = static_cast<int64_t>(msLeft * 1000.0 + 0.999);
  }
  return wait;
}

bool fallbackTimerShouldRunPass(unsigned int nowTick, unsigned int lastFrameTick) {
  return nowTick - lastFrameTick > kFallbackTimerGapMs;  // unsigned: survives the 32-bit wrap
}

unsigned int fallbackTimerPeriodMs(double intervalSeconds) {
  return static_cast<unsigned int>(intervalSeconds * 1000.0);
}

}  // namespace cocos2d

namespace cocos2d {

unsigned int fallbackTimerNextCheckMs(unsigned int nowTick, unsigned int lastFrameTick, unsigned int periodMs) {
  const unsigned int gap = nowTick - lastFrameTick;
  // A gap of 30 ms leaves 71, the first moment the gap exceeds 100. Once it does, the period alone
  // decides.
  const unsigned int untilDue = gap <= kFallbackTimerGapMs ? kFallbackTimerGapMs + 1 - gap : 0;
  return untilDue > periodMs ? untilDue : periodMs;
}

}  // namespace cocos2d
