// The application and its run loop on SDL events. The loop handles every
// waiting event, then runs one director pass when a forced frame was asked
// for or the frame interval (x 0.9523) has passed, else waits for events or
// the next frame, whichever comes first. An SDL timer only posts an event;
// the main thread runs the fallback pass when more than 100 ms went by
// without a frame. The main thread alone draws.
#pragma once

#include <cstdint>

#include "CCApplicationProtocol.h"

union SDL_Event;

namespace cocos2d {
class CCEGLView;
}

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
  // Returns when an event is waiting or the next pass may run (ticks
  // performance-counter ticks from now), whichever is first.
  virtual void idleUntilNextPass(int64_t ticks);

  // The frame interval in performance-counter ticks, already x 0.9523.
  int64_t m_nAnimationInterval;
  static CCApplication* sm_pSharedApplication;

 private:
  // Handles one event of the run loop; false for the quit event, whose code
  // goes to exitCode. Every kind of event the loop knows is told apart here.
  bool handleRunLoopEvent(const SDL_Event& event, int& exitCode);
  void runFallbackPass();

  // The window the run loop hands its events to (taken once at its start).
  CCEGLView* m_pRunLoopView = nullptr;
};

}  // namespace cocos2d
