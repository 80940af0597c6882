// The run loop on SDL. Every waiting event is handled before a pass runs, so
// input is never starved by drawing. Passes run on the main thread only: the
// SDL timer thread merely posts an event, and the main thread runs the
// fallback pass when it sees that event and more than 100 ms went by without
// an interval-driven frame (SDL keeps delivering it while the window is moved).
#include "CCApplication.h"

#include <SDL.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCFrameClock.h"
#include "CCFrameGate.h"
#include "CCRunLoopTiming.h"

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

void registerEventTypes() {
  if (s_quitEventType == 0) {
    const Uint32 first = SDL_RegisterEvents(2);
    if (first != static_cast<Uint32>(-1)) {
      s_quitEventType = first;
      s_timerEventType = first + 1;
    }
  }
}

Uint32 postTimerEvent(Uint32 interval, void*) {
  if (!s_timerTick.tryQueue()) {
    return interval;
  }
  SDL_Event event;
  std::memset(&event, 0, sizeof(event));
  event.type = s_timerEventType;
  SDL_PushEvent(&event);
  return interval;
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
    }
  }
  SDL_InitSubSystem(SDL_INIT_TIMER);
  const SDL_TimerID timer = SDL_AddTimer(fallbackTimerPeriodMs(s_dAnimationInterval), postTimerEvent, nullptr);

  int exitCode = 0;
  for (;;) {
    SDL_Event event;
    if (SDL_PollEvent(&event)) {
      if (event.type == s_quitEventType) {
        exitCode = event.user.code;
        break;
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
      } else if (view != nullptr && !s_quitPosted) {
        view->handleEvent(event);  // after shutdown the view is gone
      }
      continue;
    }
    if (s_quitPosted) {
      SDL_Delay(1);  // the director is gone; wait for the quit event
      continue;
    }
    const int64_t now = static_cast<int64_t>(SDL_GetPerformanceCounter());
    switch (chooseRunLoopAction(s_bForceRedraw, now, lastFrameTime, m_nAnimationInterval)) {
      case CCRunLoopAction::kForcedFrame:
        s_bRedrawThisFrame = true;
        s_bForceRedraw = false;
        CCDirector::sharedDirector()->mainLoop();
        break;
      case CCRunLoopAction::kIntervalFrame:
        lastFrameTime = now;
        CCDirector::sharedDirector()->mainLoop();
        s_dwLastFrameTick = ccGetTickCount();
        break;
      case CCRunLoopAction::kSleep:
        SDL_Delay(1);
        break;
    }
  }
  SDL_RemoveTimer(timer);
  return exitCode;
}

}  // namespace cocos2d
