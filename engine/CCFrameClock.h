// The millisecond clock and the short sleep of the frame gate, behind one
// small interface so that tests can drive the gate with a clock of their own.
#pragma once

namespace cocos2d {

class CCFrameClock {
 public:
  virtual ~CCFrameClock() = default;
  // Milliseconds from an arbitrary start, wrapping at 32 bits like GetTickCount.
  virtual unsigned int getTickCount() = 0;
  virtual void sleepMilliseconds(unsigned int milliseconds) = 0;
};

// The process's real clock (steady clock, thread sleep).
CCFrameClock* systemFrameClock();

// Shortcut for systemFrameClock()->getTickCount().
unsigned int ccGetTickCount();

}  // namespace cocos2d
