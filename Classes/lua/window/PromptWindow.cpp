// PromptWindow; see PromptWindow.h. The follow timer runs on the engine's
// scheduler, so every tick happens on the main thread between frames.
#include "PromptWindow.h"

#include <SDL.h>

#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCObject.h"
#include "CCScheduler.h"

using namespace cocos2d;

namespace {

// At 0.016 s the timer asks for about 62 ticks a second, but the scheduler only runs with the
// director's frames, so a slower frame rate gives fewer.
const float kFollowPeriodSeconds = 0.016f;
const int kInitialSize = 100;

// The cursor position tick() last saw. It belongs to the file and not to the window, so
// useSurfaceFactory() has to reset it. The flag keeps a real position of (0, 0) apart from
// "nothing seen yet".
struct LastCursor {
  bool set = false;
  int x = 0;
  int y = 0;
} s_lastCursor;

// A scheduler target that looks the window up on every tick instead of holding a pointer to it, so
// a tick without a window does nothing.
class FollowTimer : public CCObject {
 public:
  void tick(float) {
    if (PromptWindow* window = PromptWindow::existing()) window->tick();
  }
};

class SdlSurface : public PromptWindow::Surface {
 public:
  SdlSurface() {
    m_window = SDL_CreateWindow("", 0, 0, kInitialSize, kInitialSize,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_TOOLTIP |
                                    SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP);
    // Like a layered window that is never given an image: nothing shows.
    if (m_window != nullptr) SDL_SetWindowOpacity(m_window, 0.0f);
    m_timer = new FollowTimer();
  }
  ~SdlSurface() override {
    // The timer must be off the scheduler before this object gives up its own reference to it.
    setTimerRunning(false);
    m_timer->release();
    if (m_window != nullptr) SDL_DestroyWindow(m_window);
  }
  void moveTo(int x, int y) override {
    if (m_window != nullptr) SDL_SetWindowPosition(m_window, x, y);
  }
  void resize(int width, int height) override {
    // SDL refuses a zero size; one pixel of a transparent window is as good as none.
    if (m_window != nullptr) SDL_SetWindowSize(m_window, width < 1 ? 1 : width, height < 1 ? 1 : height);
  }
  void show() override {
    if (m_window != nullptr) SDL_ShowWindow(m_window);
  }
  void setTimerRunning(bool running) override {
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    if (scheduler == nullptr) return;
    // Removing the timer first makes a start also a restart: two calls with true still leave a
    // single schedule.
    scheduler->unscheduleAllForTarget(m_timer);
    if (running) scheduler->scheduleSelector(schedule_selector(FollowTimer::tick), m_timer, kFollowPeriodSeconds, false);
  }
  bool cursor(int& x, int& y) override {
    SDL_GetGlobalMouseState(&x, &y);
    return true;
  }

 private:
  SDL_Window* m_window = nullptr;
  FollowTimer* m_timer = nullptr;
};

PromptWindow::SurfaceFactory& surfaceFactory() {
  static PromptWindow::SurfaceFactory factory = [] { return std::unique_ptr<PromptWindow::Surface>(new SdlSurface()); };
  return factory;
}

std::unique_ptr<PromptWindow>& sharedWindow() {
  static std::unique_ptr<PromptWindow>* window = new std::unique_ptr<PromptWindow>();  // lives to the end
  return *window;
}

}  // namespace

PromptWindow* PromptWindow::existing() { return sharedWindow().get(); }

PromptWindow& PromptWindow::shared() {
  std::unique_ptr<PromptWindow>& window = sharedWindow();
  // The first pair of brackets fetches the stored factory, the second runs it.
  if (!window) window.reset(new PromptWindow(surfaceFactory()()));
  return *window;
}

void PromptWindow::useSurfaceFactory(SurfaceFactory factory) {
  // The old window and its timer go before the factory changes; the next shared() call builds one
  // from the new factory.
  sharedWindow().reset();
  surfaceFactory() = std::move(factory);
  s_lastCursor = LastCursor();
}

// In follow mode x and y are an offset from the cursor; in any other mode they are the screen
// position itself. The limits are stored in both cases, but only followCursor() reads them.
void PromptWindow::place(int x, int y, int mode, int limitLeft, int limitTop, unsigned int limitWidth,
                         unsigned int limitHeight) {
  m_limitLeft = limitLeft;
  m_limitTop = limitTop;
  m_limitWidth = limitWidth;
  m_limitHeight = limitHeight;
  m_offsetX = x;
  m_offsetY = y;
  m_mode = mode;
  if (mode != PWP_FOLLOW_CURSOR) {
    m_surface->moveTo(x, y);
    m_surface->setTimerRunning(false);
    return;
  }
  int cx = 0, cy = 0;
  // Moves the window at once instead of waiting for a tick. With the cursor already outside the
  // limits, this also hides it.
  if (m_surface->cursor(cx, cy)) followCursor(cx, cy);
  m_surface->setTimerRunning(true);
}

// With an offset of (10, 10) and the cursor at (200, 150) the window goes to (210, 160). The
// limits test the cursor, not the window's corner.
void PromptWindow::followCursor(int x, int y) {
  m_surface->moveTo(x + m_offsetX, y + m_offsetY);
  if (m_limitWidth != 0 && m_limitHeight != 0) {
    // In 64 bits the sums cannot wrap, even for a width near 4294967295. Both edges count as
    // inside: left 100 and width 50 accept x from 100 to 150. A width or height of 0 switches the
    // limits off.
    const int64_t left = m_limitLeft, top = m_limitTop;
    const bool inside = x >= left && x <= left + m_limitWidth && y >= top && y <= top + m_limitHeight;
    if (!inside) hide();
  }
}

// The timer keeps running, but tick() returns early while the window is not visible.
void PromptWindow::hide() {
  m_visible = false;
  m_surface->resize(0, 0);
}

void PromptWindow::setVisible(bool visible) {
  if (visible) {
    m_visible = true;
    m_surface->show();
  } else {
    hide();
  }
}

void PromptWindow::tick() {
  if (!m_visible || m_mode != PWP_FOLLOW_CURSOR) return;
  int x = 0, y = 0;
  if (!m_surface->cursor(x, y)) return;
  // The first reading only sets the baseline; the window moves once a later tick sees a different
  // position.
  if (!s_lastCursor.set) {
    s_lastCursor = LastCursor{true, x, y};
    return;
  }
  if (x == s_lastCursor.x && y == s_lastCursor.y) return;
  followCursor(x, y);
  s_lastCursor = LastCursor{true, x, y};
}

void setPromptWndPosLua(int x, int y, int mode, int limitLeft, int limitTop, int limitWidth, int limitHeight) {
  // A negative limit turns into a huge unsigned one: -1 becomes 4294967295, in effect no right or
  // bottom edge.
  PromptWindow::shared().place(x, y, mode, limitLeft, limitTop, static_cast<unsigned int>(limitWidth),
                               static_cast<unsigned int>(limitHeight));
}

void setPromptWndVisibleLua(bool visible) {
  // Showing creates the window when needed; hiding one that was never made does nothing.
  if (visible) {
    PromptWindow::shared().setVisible(true);
  } else if (PromptWindow* window = PromptWindow::existing()) {
    window->setVisible(false);
  }
}

void updatePromptWndLua(CCNode*) { PromptWindow::shared(); }
