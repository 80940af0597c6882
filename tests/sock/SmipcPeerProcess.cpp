// SmipcPeerProcess; see SmipcPeerProcess.h.
#include "SmipcPeerProcess.h"

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts the peer program as a child process, reads its standard output through a pipe, and ends
// and reaps it. The constructor waits for the CONNECT line and keeps the rest of it as the
// connection string, from which the names of the shared objects are later derived. A positive
// m_pid means a child not yet reaped; kill and waitForExit both set it to -1, so the cleanup runs
// once per child.
extern char** environ;

SmipcPeerProcess::SmipcPeerProcess(int mappingSize, bool trace) {
    std::vector<std::string> argv = {SMIPC_PEER_PATH, std::to_string(mappingSize)};
    if (trace) {
        argv.push_back("trace");
    }
    // These pointers refer into argv's strings, so argv must stay unchanged until the spawn.
    std::vector<char*> raw;
    for (std::string& argument : argv) {
        raw.push_back(argument.data());
    }
    raw.push_back(nullptr);
    int pipeFds[2];
    // Close-on-exec keeps both original descriptors out of the peer; the copy made on its standard
    // output lacks the flag and stays open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const int rc = posix_spawn(&m_pid, SMIPC_PEER_PATH, &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // With the parent's write end closed, the peer's exit can show up here as end of file.
    m_stdout = pipeFds[0];
    if (rc != 0) {
        // A failed spawn leaves the pid unspecified, and kill must not signal a stray value.
        m_pid = -1;
        return;
    }
    const std::string line = nextLine("CONNECT ", 60000);
    if (!line.empty()) {
        m_connection = line.substr(8);
    }
}

SmipcPeerProcess::~SmipcPeerProcess() {
    kill();
    if (m_stdout >= 0) {
        ::close(m_stdout);
    }
}

// Reads byte by byte, so nothing past the newline is taken from the next call. An empty line, a
// timeout and end of file all give "", and a partial line is dropped.
std::string SmipcPeerProcess::readLine(int timeoutMs) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd entry{m_stdout, POLLIN, 0};
        if (poll(&entry, 1, 20) <= 0) {
            continue;
        }
        char c;
        if (read(m_stdout, &c, 1) != 1) {
            break;
        }
        if (c == '\n') {
            return line;
        }
        line += c;
    }
    return {};
}

std::string SmipcPeerProcess::nextLine(const std::string& prefix, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_stdout >= 0 && std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The cast rounds down, so 0.4 ms left would become 0; adding one still gives readLine a
        // budget.
        const std::string line = readLine(static_cast<int>(left.count()) + 1);
        // Matches only at the start of the line; lines that do not match are consumed and lost.
        if (line.rfind(prefix, 0) == 0) {
            return line;
        }
    }
    return {};
}

void SmipcPeerProcess::kill() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        removeNames();
    }
}

void SmipcPeerProcess::removeNames() {
    // A killed peer cannot unlink its objects; a client that connected did
    // already, otherwise they are removed here ("V1-<size>-<cid>-<sid>").
    const size_t idsAt = m_connection.find('-', 3);
    // For "V1-4096-12-34" the search from 3 skips the first dash and finds index 7, then 10,
    // giving cid "12" and sid "34".
    const size_t sidAt = m_connection.find('-', idsAt + 1);
    if (idsAt == std::string::npos || sidAt == std::string::npos) {
        return;
    }
    const std::string cid = m_connection.substr(idsAt + 1, sidAt - idsAt - 1);
    const std::string sid = m_connection.substr(sidAt + 1);
    // Results are ignored, as a name that is already gone merely makes the call fail.
    shm_unlink(("/QVSMCD" + cid).c_str());
    sem_unlink(("/QVSMCDA" + cid).c_str());
    sem_unlink(("/QVSMCDH" + cid).c_str());
    shm_unlink(("/QVSMSD" + sid).c_str());
    sem_unlink(("/QVSMSDA" + sid).c_str());
    sem_unlink(("/QVSMSDH" + sid).c_str());
}

int SmipcPeerProcess::waitForExit(int timeoutMs) {
    if (m_pid <= 0) {
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            removeNames();
            // Death by a signal gives -1, the same answer as a timeout or no child.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill();
    return -1;
}
