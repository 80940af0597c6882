// Starts the shared-memory test peer (tests/sock/peer) as a child process,
// reads the connection string it prints, reads its later lines on demand,
// and kills and reaps it. Only the child this object started is signalled.
#pragma once

#include <string>
#include <sys/types.h>

class SmipcPeerProcess {
public:
    explicit SmipcPeerProcess(int mappingSize, bool trace = false);
    ~SmipcPeerProcess();

    SmipcPeerProcess(const SmipcPeerProcess&) = delete;
    SmipcPeerProcess& operator=(const SmipcPeerProcess&) = delete;

    bool started() const { return !m_connection.empty(); }
    const std::string& connectionString() const { return m_connection; }
    // The next line that starts with `prefix` (others are skipped); "" on timeout.
    std::string nextLine(const std::string& prefix, int timeoutMs);
    void kill();
    // Exit status, or -1 after a timeout (the peer is then killed).
    int waitForExit(int timeoutMs);

private:
    std::string readLine(int timeoutMs);
    void removeNames();

    pid_t m_pid = -1;
    int m_stdout = -1;
    std::string m_connection;
};
