// A TCP connect with a time limit on a blocking socket. On Linux a socket that
// becomes writable has finished connecting, not necessarily succeeded, so the
// outcome is read from SO_ERROR. The wait is cut into short slices so that a
// connect abandoned from another thread ends promptly.
#pragma once

#include <functional>

#include <netinet/in.h>

// Returns 0 when connected, -1 otherwise. shouldAbort may be empty.
int connectWithTimeout(int socketHandle, const sockaddr_in& address, int seconds,
                       const std::function<bool()>& shouldAbort = {});
