// Starts the test game server (python3 tests/shared/peer/game_server.py) as a
// child process, reads the loopback port it listens on, and reaps it.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "RefusingPort.h"

class PeerProcess {
public:
    explicit PeerProcess(const std::vector<std::string>& arguments);
    ~PeerProcess();

    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool started() const { return m_port > 0; }
    unsigned short port() const { return static_cast<unsigned short>(m_port); }
    // Waits for the peer to end; its exit status, or -1 after a timeout
    // (the peer is then killed). Without a timeout it waits as long as a
    // hang guard does: a peer ends when its client is done with it, however
    // slowly a loaded machine gets there.
    int waitForExit(int timeoutMs = kHangGuardMs);

    // The next line the peer prints, or what it printed of it when it ended
    // or the time limit passed.
    std::string nextLine(int timeoutMs = kHangGuardMs);

    static constexpr int kHangGuardMs = 120000;

private:
    pid_t m_pid = -1;
    int m_port = 0;
    int m_stdout = -1;
};
