// Non-blocking connect, poll for writability in slices, SO_ERROR for the
// result, then back to blocking mode for the receive loop.
#include "ConnectWithTimeout.h"

#include <cerrno>
#include <chrono>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

// shouldAbort is asked only between polls, so an abandoned connect can go unnoticed for about one
// slice.
constexpr int kPollSliceMs = 50;

// The flags are read first so that the descriptor's other status flags survive the change. A
// failed read gives -1, which the test keeps from being written back.
void setBlocking(int socketHandle, bool blocking) {
    const int flags = fcntl(socketHandle, F_GETFL, 0);
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    if (flags < 0 || fcntl(socketHandle, F_SETFL, wanted) < 0) {
        std::printf("ioctlsocket failed with error: %ld\n", static_cast<long>(errno));
    }
}

// True means only that the attempt has ended, not how. The deadline uses the steady clock, so a
// change of the wall clock cannot stretch or cut the wait; zero or negative seconds give false
// without a poll.
bool waitUntilWritable(int socketHandle, int seconds, const std::function<bool()>& shouldAbort) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (true) {
        if (shouldAbort && shouldAbort()) {
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd entry{socketHandle, POLLOUT, 0};
        // The last slice shrinks to the time left: with 20 ms to go it polls for 20, not 50. An
        // interrupted poll goes round again with the time recomputed.
        const int ready = poll(&entry, 1, static_cast<int>(left < kPollSliceMs ? left : kPollSliceMs));
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        if (ready > 0) {
            // An error or hang-up also ends the wait, so a refused connect goes on to SO_ERROR at
            // once.
            return (entry.revents & (POLLOUT | POLLERR | POLLHUP)) != 0;
        }
    }
}

bool connectSucceeded(int socketHandle) {
    int error = 0;
    socklen_t length = sizeof(error);
    return getsockopt(socketHandle, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

}  // namespace

int connectWithTimeout(int socketHandle, const sockaddr_in& address, int seconds,
                       const std::function<bool()>& shouldAbort) {
    setBlocking(socketHandle, false);
    const int started = ::connect(socketHandle, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    bool connected = started == 0;
    if (!connected && errno == EINPROGRESS) {
        connected = waitUntilWritable(socketHandle, seconds, shouldAbort) && connectSucceeded(socketHandle);
    }
    // Restored after failure as well as success. The receive loop needs it: a non-blocking recv
    // with no data waiting would return an error, which receiveData takes as the end of the
    // connection.
    setBlocking(socketHandle, true);
    return connected ? 0 : -1;
}
