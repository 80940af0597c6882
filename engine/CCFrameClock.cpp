// steady_clock never jumps with wall-clock changes, which matters for the
// "more than 100 ms without a frame" test of the run loop.
#include "CCFrameClock.h"

#include <chrono>
#include <thread>

namespace cocos2d {

namespace {

class SystemFrameClock : public CCFrameClock {
 public:
  unsigned int getTickCount() override {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<unsigned int>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  }
  void sleepMilliseconds(unsigned int milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

}  // namespace

CCFrameClock* systemFrameClock() {
  static SystemFrameClock clock;
  return &clock;
}

unsigned int ccGetTickCount() {
  return systemFrameClock()->getTickCount();
}

}  // namespace cocos2d
