// The application and its run loop on SDL events. The loop handles every
// waiting event, then runs one director pass when a forced frame was asked
// for or the frame interval (x 0.9523) has passed, else sleeps 1 ms. An SDL
// timer only posts an event; the main thread runs the fallback pass when more
// than 100 ms went by without a frame. The main thread alone draws.
#pragma once

#include <cstdint>

#include "CCApplicationProtocol.h"

namespace cocos2d {

class CCApplication : public CCApplicationProtocol {
 public:
  CCApplication();
  ~CCApplication() override;

  void setAnimationInterval(double interval) override;
  ccLanguageType getCurrentLanguage() override;
  TargetPlatform getTargetPlatform() override;

  // Returns the quit event's code, or 0 when applicationDidFinishLaunching fails.
  virtual int run();

  static CCApplication* sharedApplication();

  // Ends the run loop with this code once the pending events are handled.
  // Safe from any thread (it only posts an event).
  static void postQuitMessage(int exitCode);

  // The frame interval in seconds (initially 1/60).
  static double s_dAnimationInterval;
  // Tick of the last frame the run loop started because the interval passed.
  static unsigned int s_dwLastFrameTick;

 protected:
  // The frame interval in performance-counter ticks, already x 0.9523.
  int64_t m_nAnimationInterval;
  static CCApplication* sm_pSharedApplication;

 private:
  void runFallbackPass();
};

}  // namespace cocos2d
