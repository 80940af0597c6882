// Events of the game window for the scripts, on the real window under Xvfb:
// key strokes reach the scripts' handler as virtual-key codes, each injected
// pointer type reaches its own entry point of the view, the redraw action
// keeps the frame gate drawing, a short clip made here plays to its end
// over the hidden scene, and getDPI answers from the X server's screen.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "CCDevice.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCFrameGate.h"
#include "CCScene.h"
#include "CCSet.h"
#include "CCTouch.h"
#include "KeyStrokeDelivery.h"
#include "RedrawAction.h"
#include "ScriptStateFixture.h"
#include "TestFiles.h"
#include "VideoPlayback.h"
#include "CCTouchDispatcher.h"
#include "DirectorScenes.h"
#include "SharedWindow.h"
#include "WindowPump.h"

using namespace cocos2d;

namespace {

// Notes which entry point a pointer event came through, and its touch id.
class RecordingTouches : public EGLTouchDelegate {
 public:
  std::string last;
  void touchesBegan(CCSet* t, CCEvent*) override { note("began", t); }
  void touchesMoved(CCSet* t, CCEvent*) override { note("moved", t); }
  void touchesEnded(CCSet* t, CCEvent*) override { note("ended", t); }
  void touchesCancelled(CCSet* t, CCEvent*) override { note("cancelled", t); }
  void touchesHover(CCSet* t, CCEvent*) override { note("hover", t); }
  void rightTouchesBegan(CCSet* t, CCEvent*) override { note("rightBegan", t); }
  void rightTouchesMoved(CCSet* t, CCEvent*) override { note("rightMoved", t); }
  void rightTouchesEnded(CCSet* t, CCEvent*) override { note("rightEnded", t); }

 private:
  void note(const char* kind, CCSet* touches) {
    CCTouch* touch = static_cast<CCTouch*>(*touches->begin());
    last = std::string(kind) + " " + std::to_string(touch->getID());
  }
};

class DeviceEventsTest : public ScriptStateFixture {
 protected:
  void SetUp() override {
    ScriptStateFixture::SetUp();
    view = CCEGLView::sharedOpenGLView();
    ASSERT_NE(view, nullptr);
    director = CCDirector::sharedDirector();
    director->setOpenGLView(view);
    view->setFrameSize(640, 480);
    scene = CCScene::create();
    director->runWithScene(scene);
    director->mainLoop();
  }
  // The next test starts its own scene on a director without one.
  void TearDown() override {
    view->setKeyStrokeHook(nullptr);
    leaveAllScenes();
    ScriptStateFixture::TearDown();
  }

  bool pumpUntil(const std::function<bool()>& done, int timeoutMs) { return pumpWindowUntil(view, done, timeoutMs); }

  CCEGLView* view = nullptr;
  CCDirector* director = nullptr;
  CCScene* scene = nullptr;
};

TEST_F(DeviceEventsTest, KeyStrokesReachTheScriptsAsVirtualKeys) {
  view->setKeyStrokeHook(dispatchKeyStroke);
  run("keys = {} setKeyStrokeHandler(function(down, key) keys[#keys + 1] = (down and 'd' or 'u') .. key end)");
  struct Case {
    SDL_Keycode key;
    const char* expected;
  } cases[] = {
      {SDLK_a, "d65;u65"}, {SDLK_F5, "d116;u116"}, {SDLK_LEFT, "d37;u37"},
      {SDLK_RETURN, "d13;u13"}, {SDLK_LSHIFT, "d16;u16"}, {SDLK_F10, ""},  // a system key stays with the system
  };
  for (const Case& c : cases) {
    run("keys = {}");
    for (bool down : {true, false}) {
      SDL_Event event{};
      event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      event.key.windowID = SDL_GetWindowID(view->getWindow());
      event.key.keysym.sym = c.key;
      view->handleEvent(event);
    }
    EXPECT_EQ(run("return table.concat(keys, ';')"), std::string("ok: \"") + c.expected + "\"") << c.key;
  }
}

TEST_F(DeviceEventsTest, EachInjectedPointerTypeHasItsOwnEntryPoint) {
  RecordingTouches touches;
  view->setTouchDelegate(&touches);
  struct Case {
    const char* type;
    const char* expected;
  } cases[] = {
      {"begin", "began 3"},        {"move", "moved 3"},           {"end", "ended 3"},
      {"begin", "began 3"},        {"cancel", "cancelled 3"},     {"hover", "hover 0"},
      {"rbdown", "rightBegan 0"},  {"rbmoved", "rightMoved 0"},   {"rbup", "rightEnded 0"},
      {"Begin", ""},               {"tap", ""},                   {"", ""},
  };
  for (const Case& c : cases) {
    touches.last.clear();
    run(std::string("qvEmulateTouch('") + c.type + "', 3, 100, 120)");
    EXPECT_EQ(touches.last, c.expected) << c.type;
  }
  view->setTouchDelegate(nullptr);
}

// An hour long, so the frames' own times cannot end it, however long a loaded
// machine takes between them.
TEST_F(DeviceEventsTest, RedrawActionKeepsTheGateDrawingWhileItRuns) {
  redrawRunningSceneFor(3600.0f);
  s_nRedrawFrames = 0;
  director->mainLoop();
  director->mainLoop();
  EXPECT_GT(s_nRedrawFrames, 0);
  EXPECT_EQ(scene->numberOfRunningActions(), 1u);
}

class VideoTest : public DeviceEventsTest {
 protected:
  // A half-second clip without sound, made by ffmpeg.
  std::string makeClip() {
    const std::string clip = scratch / "clip.mp4";
    const std::string command = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=10 -t 0.5 "
                                "-c:v mpeg4 '" + clip + "'";
    return std::system(command.c_str()) == 0 && fileExists(clip) ? clip : std::string();
  }
  bool animationStopped() { return static_cast<CCDisplayLinkDirector*>(director)->isAnimationStopped(); }

  ScratchFolder scratch;
};

TEST_F(VideoTest, ClipPlaysToItsEndOverTheHiddenScene) {
  const std::string clip = makeClip();
  ASSERT_FALSE(clip.empty()) << "ffmpeg could not make the clip";
  EXPECT_EQ(run("done = 0 playVideo('" + clip + "', function(...) done = done + 1 + select('#', ...) end, 0)"),
            "ok: ");
  ASSERT_TRUE(isVideoPlaying());
  EXPECT_FALSE(scene->isVisible());
  EXPECT_TRUE(animationStopped());
  EXPECT_EQ(run("return done"), "ok: 0");

  ASSERT_TRUE(pumpUntil([&] { return !isVideoPlaying(); }, 120000));
  EXPECT_EQ(run("return done"), "ok: 1");  // once, without arguments
  EXPECT_TRUE(scene->isVisible());
  EXPECT_FALSE(animationStopped());
}

TEST_F(VideoTest, SecondVideoReplacesTheFirstAndFailuresEndAtOnce) {
  const std::string clip = makeClip();
  ASSERT_FALSE(clip.empty()) << "ffmpeg could not make the clip";
  run("calls = {} "
      "playVideo('" + clip + "', function() calls[#calls + 1] = 'first' end, 1) "
      "playVideo('" + clip + "', function() calls[#calls + 1] = 'second' end, 2)");
  EXPECT_EQ(run("return table.concat(calls, ';')"), "ok: \"\"");  // the first is replaced, not finished
  EXPECT_TRUE(isVideoPlaying());
  EXPECT_FALSE(scene->isVisible());
  EXPECT_TRUE(animationStopped());
  ASSERT_TRUE(pumpUntil([&] { return !isVideoPlaying(); }, 120000));
  EXPECT_EQ(run("return table.concat(calls, ';')"), "ok: \"second\"");

  // A replacing video that cannot be played still ends at once and brings the scene back.
  run("playVideo('" + clip + "', function() calls[#calls + 1] = 'third' end) "
      "playVideo('" + (scratch / "missing.mp4") + "', function() calls[#calls + 1] = 'replacing' end)");
  EXPECT_EQ(run("return table.concat(calls, ';')"), "ok: \"second;replacing\"");
  EXPECT_FALSE(isVideoPlaying());
  EXPECT_TRUE(scene->isVisible());
  EXPECT_FALSE(animationStopped());

  writeWholeFile(scratch / "broken.mp4", "not a video");
  run("playVideo('" + (scratch / "missing.mp4") + "', function() calls[#calls + 1] = 'missing' end) "
      "playVideo('" + (scratch / "broken.mp4") + "', function() calls[#calls + 1] = 'broken' end) "
      "playVideo('" + (scratch / "a b; $(touch x) \"q\".mp4") + "', function() calls[#calls + 1] = 'odd' end)");
  EXPECT_EQ(run("return table.concat(calls, ';')"), "ok: \"second;replacing;missing;broken;odd\"");
  EXPECT_FALSE(isVideoPlaying());
  EXPECT_TRUE(scene->isVisible());
  EXPECT_FALSE(animationStopped());
}

class ScreenDpiTest : public ScriptStateFixture {};

TEST_F(ScreenDpiTest, DpiIsTheScreensPixelsPerInchTruncated) {
  struct Case {
    int pixels, millimetres, dpi;
  } cases[] = {
      {1920, 488, 99},  // 99.93: truncated, not rounded
      {1920, 508, 96},
      {2560, 301, 216},
      {1366, 0, 96},  // no physical size reported
      {1366, -1, 96},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CCDevice::dpiForScreen(c.pixels, c.millimetres), c.dpi) << c.pixels << " px, " << c.millimetres << " mm";
  }

  // The scripts read it from the X server's default screen, through the
  // game window's connection.
  ASSERT_NE(useSharedWindow(320, 240), nullptr);
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const int screen = DefaultScreen(display);
  const int expected = CCDevice::dpiForScreen(DisplayWidth(display, screen), DisplayWidthMM(display, screen));
  XCloseDisplay(display);
  EXPECT_EQ(run("return getDPI(), getDPI()"), "ok: " + std::to_string(expected) + ", " + std::to_string(expected));
}

}  // namespace
