// Starts the test game server (python3 tests/shared/peer/game_server.py) as a
// child process, reads the loopback port it listens on, and reaps it.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class PeerProcess {
public:
    explicit PeerProcess(const std::vector<std::string>& arguments);
    ~PeerProcess();

    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool started() const { return m_port > 0; }
    unsigned short port() const { return static_cast<unsigned short>(m_port); }
    // Waits for the peer to end; its exit status, or -1 after a timeout
    // (the peer is then killed).
    int waitForExit(int timeoutMs);

private:
    pid_t m_pid = -1;
    int m_port = 0;
    int m_stdout = -1;
};

// A loopback port on which nothing listens.
unsigned short unusedLoopbackPort();
