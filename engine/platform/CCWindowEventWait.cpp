// See CCWindowEventWait.h.
#include "CCWindowEventWait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace cocos2d {

// Puts the calling thread to sleep in a single ppoll over the X connection and an eventfd, until
// one is readable or the time runs out. attach has to succeed first, because wait returns at once
// while no display is held. wake adds to the eventfd's counter, which stays readable until wait
// drains it, so a wake sent between two waits ends the next one.
CCWindowEventWait& CCWindowEventWait::shared() {
    static CCWindowEventWait wait;
    return wait;
}

CCWindowEventWait::CCWindowEventWait() : m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

CCWindowEventWait::~CCWindowEventWait() {
    if (m_wakeFd >= 0) close(m_wakeFd);
}

bool CCWindowEventWait::attach(SDL_Window* window) {
    detach();
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the caller's version filled in before the call.
    SDL_VERSION(&info.version);
    if (window == nullptr || m_wakeFd < 0 || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) {
        return false;
    }
    m_display = info.info.x11.display;
    m_connection = ConnectionNumber(static_cast<Display*>(m_display));
    return true;
}

void CCWindowEventWait::detach() {
    m_display = nullptr;
    m_connection = -1;
}

void CCWindowEventWait::wait(int64_t nanoseconds) {
    if (m_display == nullptr || nanoseconds <= 0) return;
    // Events Xlib has already read (with a reply to some other request) are
    // not on the descriptor any more: do not sleep on top of them.
    if (XEventsQueued(static_cast<Display*>(m_display), QueuedAlready) > 0) return;
    pollfd fds[2] = {{m_connection, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    timespec timeout;
    // ppoll wants tv_nsec below one second, so 1500000000 splits into 1 s and 500000000 ns.
    timeout.tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
    timeout.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    if (ppoll(fds, 2, &timeout, nullptr) > 0 && (fds[1].revents & POLLIN) != 0) {
        uint64_t count;
        // One read resets the counter, so several wakes cost one early return; left unread, it
        // would end every later wait immediately.
        while (read(m_wakeFd, &count, sizeof(count)) < 0 && errno == EINTR) {
        }
    }
}

void CCWindowEventWait::wake() {
    if (m_wakeFd < 0) return;
    const uint64_t one = 1;
    while (write(m_wakeFd, &one, sizeof(one)) < 0 && errno == EINTR) {
    }
}

}  // namespace cocos2d
