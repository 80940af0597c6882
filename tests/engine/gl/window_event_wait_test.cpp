// The idle run loop's wait on the window system (under Xvfb): a wake-up from
// another thread ends a long wait early, so an event posted by the timer
// thread is not left for the next frame; an event of the window system ends
// it too, also when Xlib has already read it; without a window nothing
// waits. Each wait is asked for hours, so one that ran to its full length
// is a hang the guard ends, never a question of speed.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

#include "CCEGLView.h"
#include "CCWindowEventWait.h"
#include "HangGuard.h"

using namespace cocos2d;

namespace {

const int64_t kLongWaitNs = 4LL * 3600 * 1000 * 1000 * 1000;

// A long wait that something must end early.
void waitForAnEnd(const char* what) {
    HangGuard guard(what);
    CCWindowEventWait::shared().wait(kLongWaitNs);
}

class WindowEventWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        CCEGLView* view = CCEGLView::sharedOpenGLView();
        ASSERT_NE(view, nullptr);
        window = view->getWindow();
        ASSERT_TRUE(CCWindowEventWait::shared().attach(window));
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }
    void TearDown() override { CCWindowEventWait::shared().detach(); }

    // Sends the window a client message through the X server, as any other
    // client could.
    void sendClientMessage() {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
        Display* display = info.info.x11.display;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = info.info.x11.window;
        event.xclient.format = 32;
        event.xclient.message_type = XInternAtom(display, "VELDRA_TEST_PING", False);
        XSendEvent(display, info.info.x11.window, False, NoEventMask, &event);
        XFlush(display);
    }

    SDL_Window* window = nullptr;
};

}  // namespace

TEST_F(WindowEventWaitTest, AWakeFromAnotherThreadEndsALongWait) {
    std::thread waker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        CCWindowEventWait::shared().wake();
    });
    waitForAnEnd("a wait woken from another thread");
    waker.join();
}

TEST_F(WindowEventWaitTest, AWindowSystemEventEndsTheWait) {
    sendClientMessage();
    waitForAnEnd("a wait with a window system event on the connection");

    // Already read by Xlib (a round trip reads whatever is waiting) and so no
    // longer on the connection: the wait must not sleep on top of it.
    sendClientMessage();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
    XSync(info.info.x11.display, False);
    waitForAnEnd("a wait with a window system event Xlib had read");
}

TEST(WindowEventWait, WithoutAWindowNothingWaits) {
    CCWindowEventWait::shared().detach();
    EXPECT_FALSE(CCWindowEventWait::shared().attached());
    EXPECT_FALSE(CCWindowEventWait::shared().attach(nullptr));
    waitForAnEnd("a wait without a window");
}
