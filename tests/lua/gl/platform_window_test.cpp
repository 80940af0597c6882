// The platform package on the real game window under Xvfb: a hot key
// pressed through XTest reaches the scripts' handler with its id and
// modifiers/key, and stops after unregisterHotKey; the window keeps its
// place when resized, moves when asked, is fitted to the screen, and hides.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <functional>
#include <thread>

#include "CCDirector.h"
#include "CCEGLView.h"
#include "PlatformScriptApi.h"
#include "ScriptStateFixture.h"
#include "WindowPump.h"

using namespace cocos2d;

namespace {

// Uses two connections to the X server: the window has its own, and display sends the fake keys.
// The key strokes therefore travel through the server and reach the window as real events, which
// only arrive while the window is pumped.
class PlatformWindowTest : public ScriptStateFixture {
 protected:
  void SetUp() override {
    ScriptStateFixture::SetUp();
    view = CCEGLView::sharedOpenGLView();
    ASSERT_NE(view, nullptr);
    CCDirector::sharedDirector()->setOpenGLView(view);
    view->setFrameSize(640, 480);
    // Adds the functions to the script state, so it has to come after the base class SetUp.
    registerPlatformScriptApi(L);
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
  }
  void TearDown() override {
    // SetUp may stop before the display is opened, and TearDown still runs then; XCloseDisplay
    // does not accept a null pointer.
    if (display != nullptr) XCloseDisplay(display);
    ScriptStateFixture::TearDown();
  }

  // Waits for a condition while handling window events. With a condition that is never true it
  // serves as a fixed wait.
  bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 120000) { return pumpWindowUntil(view, done, timeoutMs); }

  // Presses the keys in the given order and releases them in reverse, so the modifiers named first
  // are held while the last key goes down and up. XFlush is needed because Xlib would otherwise
  // keep the requests in its buffer.
  void press(std::initializer_list<KeySym> keys) {
    for (KeySym key : keys) XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, 0);
    for (auto it = keys.end(); it != keys.begin();) XTestFakeKeyEvent(display, XKeysymToKeycode(display, *--it), False, 0);
    XFlush(display);
  }

  std::string hotKeys() { return run("return table.concat(hot, ';')"); }

  CCEGLView* view = nullptr;
  Display* display = nullptr;
};

TEST_F(PlatformWindowTest, HotKeyReachesTheScriptsUntilUnregistered) {
  run("hot = {} setHotKeyCallback(function(id, lp) hot[#hot + 1] = id .. ',' .. lp end) "
      "registerHotKey(7, 3, 0x4B) registerHotKey(9, 0, 0x7A)");  // Ctrl+Alt+K; F11
  press({XK_Control_L, XK_Alt_L, XK_k});
  // The key is in the upper 16 bits and the modifiers are in the lower ones: 0x4B is 75, and 75 x
  // 65536 + 3 = 4915203, so the script records \"7,4915203\".
  const std::string ctrlAltK = "7," + std::to_string((0x4B << 16) | 3);
  ASSERT_TRUE(pumpUntil([&] { return hotKeys() == "ok: \"" + ctrlAltK + "\""; })) << hotKeys();

  press({XK_k});  // without its modifiers it is no hot key
  // Also serves as an end mark: a wrongly reported K would come before F11 in the list, and the
  // comparison below would never match.
  press({XK_F11});
  const std::string f11 = "9," + std::to_string(0x7A << 16);
  ASSERT_TRUE(pumpUntil([&] { return hotKeys() == "ok: \"" + ctrlAltK + ";" + f11 + "\""; })) << hotKeys();

  run("unregisterHotKey(7) unregisterHotKey(9)");
  press({XK_Control_L, XK_Alt_L, XK_k});
  press({XK_F11});
  // That nothing arrives can only be seen by waiting, so events are handled for 300 ms before the
  // list is compared.
  pumpUntil([] { return false; }, 300);
  EXPECT_EQ(hotKeys(), "ok: \"" + ctrlAltK + ";" + f11 + "\"");
}

TEST_F(PlatformWindowTest, SizingKeepsOrMovesTheWindowAndFitsTheScreen) {
  SDL_Window* window = view->getWindow();
  SDL_SetWindowPosition(window, 50, 60);
  pumpUntil([] { return false; }, 100);
  EXPECT_EQ(run("local s = setPreferredWinSize(800, 600) return s.width, s.height"), "ok: 800, 600");
  // One coordinate of -1 means no move at all, even though the other is valid: the window has to
  // stay at (50, 60).
  EXPECT_EQ(run("setPreferredWinSize(800, 600, 100, -1)"), "ok: ");
  int x = 0, y = 0;
  pumpUntil([&] {
    SDL_GetWindowPosition(window, &x, &y);
    return x == 50 && y == 60;
  }, 500);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 60);

  // Zero is a real position, unlike -1, so this call does move the window.
  run("setPreferredWinSize(800, 600, 0, 0)");
  EXPECT_TRUE(pumpUntil([&] {
    SDL_GetWindowPosition(window, &x, &y);
    return x == 0 && y == 0;
  }));

  SDL_Rect usable;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  const std::string fitted = run("local s = setPreferredWinSize(4000, 3000) return s.width, s.height");
  // 4000 x 3000 scaled into the usable area, keeping the ratio (truncating).
  int width = 4000, height = 3000;
  // The height is worked out first because it needs the old width. In a usable area of 1280 x
  // 1024, 4000 x 3000 becomes 1280 x 960, and the second step then has nothing left to do.
  if (width > usable.w) { height = height * usable.w / width; width = usable.w; }
  if (height > usable.h) { width = width * usable.h / height; height = usable.h; }
  EXPECT_EQ(fitted, "ok: " + std::to_string(width) + ", " + std::to_string(height));
}

TEST_F(PlatformWindowTest, ShowWindowHidesAndShows) {
  SDL_Window* window = view->getWindow();
  run("showWindow(0)");
  EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN);
  run("showWindow(5)");
  EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN);
}

}  // namespace
