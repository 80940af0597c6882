// The idle run loop's one blocking call: until the window system has
// something to say, another thread posted an event, or the next pass is
// due, whichever is first, with a timeout in nanoseconds. Waiting through
// SDL would pump the window system's queue again inside the wait (several
// system calls each time), count only whole milliseconds and so need a
// second, precise sleep for the last stretch: about four pumps and two
// wake-ups per idle pass instead of one of each.
//
// It waits on the X connection's descriptor and on a wake-up descriptor that
// the run loop's own event posters signal after pushing an event, so an
// event posted from the timer thread is not left waiting for the deadline.
// Without an X connection (another window system) it is not attached, and
// the run loop waits through SDL instead.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace cocos2d {

class CCWindowEventWait {
public:
    static CCWindowEventWait& shared();

    // Takes the window's X connection; false when there is none.
    bool attach(SDL_Window* window);
    void detach();
    bool attached() const { return m_display != nullptr; }

    // Blocks for at most the given time; returns at once when the window
    // system already has unread events for the loop or wake() was called.
    void wait(int64_t nanoseconds);
    // Any thread: ends a wait in progress (or the next one) early.
    void wake();

private:
    CCWindowEventWait();
    ~CCWindowEventWait();
    CCWindowEventWait(const CCWindowEventWait&) = delete;
    CCWindowEventWait& operator=(const CCWindowEventWait&) = delete;

    void* m_display = nullptr;  // the X Display
    int m_connection = -1;
    int m_wakeFd = -1;
};

}  // namespace cocos2d
