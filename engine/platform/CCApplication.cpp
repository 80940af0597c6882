// The run loop on SDL. Every waiting event is handled before a pass runs, so
// input is never starved by drawing. Between frames the loop blocks on the
// window system's events until the next frame is due (CCWindowEventWait), so
// an idle program wakes once per frame, not once per millisecond.
// Passes run on the main thread only: the SDL timer thread merely posts an
// event, and only when more than 100 ms went by without an interval-driven
// frame; the main thread then runs the fallback pass (SDL keeps delivering
// the timer while the window is moved).
#include "CCApplication.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCFrameClock.h"
#include "CCFrameGate.h"
#include "CCRunLoopTiming.h"
#include "CCWindowEventWait.h"

namespace cocos2d {

CCApplication* CCApplication::sm_pSharedApplication = nullptr;
double CCApplication::s_dAnimationInterval = 1.0 / 60;
unsigned int CCApplication::s_dwLastFrameTick = 0;

namespace {

// Event types registered with SDL once: the quit event and the timer tick.
Uint32 s_quitEventType = 0;
Uint32 s_timerEventType = 0;
std::atomic<bool> s_quitPosted{false};
CCCoalescedTick s_timerTick;
// The timer thread's view of s_dwLastFrameTick, and the timer's period.
std::atomic<unsigned int> s_lastFrameTickShared{0};
std::atomic<unsigned int> s_timerPeriodMs{16};

// While the director is gone and the quit event is on its way.
const int kQuitWaitMs = 10;

// The gate's clock while the run loop runs. A skipped pass rests a moment
// before the next one; instead of sleeping inside the pass, the rest becomes
// part of the loop's one wait: no pass runs before it is over, and events
// are handled meanwhile. It lives as long as the process, since the director
// may outlive the loop.
class RunLoopRestClock : public CCFrameClock {
 public:
  unsigned int getTickCount() override { return ccGetTickCount(); }
  void sleepMilliseconds(unsigned int milliseconds) override {
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    restUntil = static_cast<int64_t>(SDL_GetPerformanceCounter() + milliseconds * frequency / 1000);
  }
  int64_t restUntil = 0;
};

RunLoopRestClock& runLoopRestClock() {
  static RunLoopRestClock clock;
  return clock;
}

void registerEventTypes() {
  if (s_quitEventType == 0) {
    const Uint32 first = SDL_RegisterEvents(2);
    if (first != static_cast<Uint32>(-1)) {
      s_quitEventType = first;
      s_timerEventType = first + 1;
    }
  }
}

Uint32 postTimerEvent(Uint32, void*) {
  // A tick that would find frames running normally changes nothing, so it is
  // not posted (it would only wake the idle loop), and the next look waits
  // until a fallback pass could be due.
  const unsigned int now = ccGetTickCount();
  const unsigned int lastFrame = s_lastFrameTickShared.load(std::memory_order_relaxed);
  if (!fallbackTimerShouldRunPass(now, lastFrame)) {
    return fallbackTimerNextCheckMs(now, lastFrame, s_timerPeriodMs);
  }
  if (!s_timerTick.tryQueue()) {
    return s_timerPeriodMs;
  }
  SDL_Event event;
  std::memset(&event, 0, sizeof(event));
  event.type = s_timerEventType;
  SDL_PushEvent(&event);
  CCWindowEventWait::shared().wake();
  return s_timerPeriodMs;
}

}  // namespace

CCApplication::CCApplication() : m_nAnimationInterval(0) {
  sm_pSharedApplication = this;
  registerEventTypes();
}

CCApplication::~CCApplication() {
  if (sm_pSharedApplication == this) {
    sm_pSharedApplication = nullptr;
  }
}

CCApplication* CCApplication::sharedApplication() {
  return sm_pSharedApplication;
}

void CCApplication::postQuitMessage(int exitCode) {
  registerEventTypes();
  s_quitPosted = true;
  SDL_Event event;
  std::memset(&event, 0, sizeof(event));
  event.type = s_quitEventType;
  event.user.code = exitCode;
  SDL_PushEvent(&event);
  CCWindowEventWait::shared().wake();
}

void CCApplication::setAnimationInterval(double interval) {
  s_dAnimationInterval = interval;
  m_nAnimationInterval = animationIntervalTicks(interval, SDL_GetPerformanceFrequency());
}

ccLanguageType CCApplication::getCurrentLanguage() {
  const char* locale = std::getenv("LANG");
  if (locale != nullptr && std::strncmp(locale, "zh", 2) == 0) {
    return kLanguageChinese;
  }
  return kLanguageEnglish;
}

TargetPlatform CCApplication::getTargetPlatform() {
  // The scripts are written for the Windows client and see that platform.
  return kTargetWindows;
}

void CCApplication::idleUntilNextPass(int64_t ticks) {
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  CCWindowEventWait& windowWait = CCWindowEventWait::shared();
  if (windowWait.attached() && frequency > 0) {
    const uint64_t whole = static_cast<uint64_t>(ticks);
    windowWait.wait(static_cast<int64_t>(whole / frequency * 1000000000ULL +
                                         whole % frequency * 1000000000ULL / frequency));
    return;
  }
  const int64_t until = static_cast<int64_t>(SDL_GetPerformanceCounter()) + ticks;
  CCIdleWait wait = chooseIdleWait(ticks, frequency);
  if (wait.eventWaitMs > 0) {
    if (SDL_WaitEventTimeout(nullptr, wait.eventWaitMs) != 0) {
      return;  // an event is waiting (left in the queue for the loop)
    }
    // No event: sleep the last stretch right away rather than through
    // another turn of the loop, which would ask the window system again.
    wait = chooseIdleWait(until - static_cast<int64_t>(SDL_GetPerformanceCounter()), frequency);
  }
  if (wait.eventWaitMs == 0 && wait.sleepMicros > 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(wait.sleepMicros));
  }
}

bool CCApplication::handleRunLoopEvent(const SDL_Event& event, int& exitCode) {
  if (event.type == s_quitEventType) {
    exitCode = event.user.code;
    return false;
  }
  if (event.type == s_timerEventType) {
    s_timerTick.taken();
    runFallbackPass();
  } else if (event.type == SDL_QUIT) {
    // Before shutdown: the process was told to end (a signal, or the last
    // window asked to close): shut down like a closed window. During
    // shutdown the destroyed window announces itself this way; the quit
    // event follows.
    if (!s_quitPosted) {
      applicationWillClose();
    }
  } else if (m_pRunLoopView != nullptr && !s_quitPosted) {
    m_pRunLoopView->handleEvent(event);  // after shutdown the view is gone
  }
  return true;
}

void CCApplication::runFallbackPass() {
  if (!s_quitPosted && fallbackTimerShouldRunPass(ccGetTickCount(), s_dwLastFrameTick)) {
    CCDirector::sharedDirector()->mainLoop();
  }
}

int CCApplication::run() {
  int64_t lastFrameTime = static_cast<int64_t>(SDL_GetPerformanceCounter());
  if (!applicationDidFinishLaunching()) {
    return 0;
  }
  CCEGLView* view = CCEGLView::sharedOpenGLView();
  m_pRunLoopView = view;
  if (view != nullptr) {
    // Closing the window shuts down through the application (director end,
    // purge on the next pass, window destruction, quit).
    view->setCloseHandler([this] { applicationWillClose(); });
    if (SDL_Window* window = view->getWindow()) {
      SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      SDL_ShowWindow(window);
      // A swap of the still empty frame makes the GL driver take the window's
      // current size: software GL keeps the size it saw when the context was
      // made current until the next swap, and would present the first real
      // frame (possibly the only one, with frame skipping) at the old size.
      SDL_GL_SwapWindow(window);
      CCWindowEventWait::shared().attach(window);
    }
  }
  SDL_InitSubSystem(SDL_INIT_TIMER);
  s_timerPeriodMs = fallbackTimerPeriodMs(s_dAnimationInterval);
  const SDL_TimerID timer = SDL_AddTimer(s_timerPeriodMs, postTimerEvent, nullptr);

  s_lastFrameTickShared = s_dwLastFrameTick;
  RunLoopRestClock& restClock = runLoopRestClock();
  if (CCDirector::sharedDirector()->getFrameClock() == nullptr) {
    CCDirector::sharedDirector()->setFrameClock(&restClock);
  }
  int exitCode = 0;
  for (;;) {
    SDL_Event event;
    if (SDL_PollEvent(&event)) {
      if (!handleRunLoopEvent(event, exitCode)) {
        break;
      }
      continue;
    }
    if (s_quitPosted) {
      SDL_WaitEventTimeout(nullptr, kQuitWaitMs);  // the director is gone; wait for the quit event
      continue;
    }
    const int64_t now = static_cast<int64_t>(SDL_GetPerformanceCounter());
    const CCRunLoopAction action = chooseRunLoopAction(s_bForceRedraw, now, lastFrameTime, m_nAnimationInterval);
    const int64_t wait = ticksBeforeNextPass(action, now, lastFrameTime, m_nAnimationInterval, restClock.restUntil);
    if (wait > 0) {
      idleUntilNextPass(wait);
      continue;
    }
    switch (action) {
      case CCRunLoopAction::kForcedFrame:
        s_bRedrawThisFrame = true;
        s_bForceRedraw = false;
        CCDirector::sharedDirector()->mainLoop();
        break;
      case CCRunLoopAction::kIntervalFrame:
        lastFrameTime = now;
        CCDirector::sharedDirector()->mainLoop();
        s_dwLastFrameTick = ccGetTickCount();
        s_lastFrameTickShared.store(s_dwLastFrameTick, std::memory_order_relaxed);
        break;
      case CCRunLoopAction::kSleep:
        break;  // not reached: a pass that is not due leaves a wait above
    }
  }
  SDL_RemoveTimer(timer);
  CCWindowEventWait::shared().detach();
  return exitCode;
}

}  // namespace cocos2d
