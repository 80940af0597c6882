// Pure arithmetic; the run loop supplies the clocks.
#include "CCRunLoopTiming.h"

namespace cocos2d {

int64_t animationIntervalTicks(double seconds, uint64_t frequency) {
  return static_cast<int64_t>(seconds * kAnimationIntervalFactor * static_cast<double>(frequency));
}

CCRunLoopAction chooseRunLoopAction(bool forceRedraw, int64_t now, int64_t lastFrameTime, int64_t intervalTicks) {
  if (forceRedraw) {
    return CCRunLoopAction::kForcedFrame;
  }
  if (now - lastFrameTime > intervalTicks) {
    return CCRunLoopAction::kIntervalFrame;
  }
  return CCRunLoopAction::kSleep;
}

bool fallbackTimerShouldRunPass(unsigned int nowTick, unsigned int lastFrameTick) {
  return nowTick - lastFrameTick > kFallbackTimerGapMs;  // unsigned: survives the 32-bit wrap
}

unsigned int fallbackTimerPeriodMs(double intervalSeconds) {
  return static_cast<unsigned int>(intervalSeconds * 1000.0);
}

}  // namespace cocos2d
