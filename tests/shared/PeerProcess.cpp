// posix_spawn with an argument vector; the port is the first line the peer
// prints. Only the child this object started is ever signalled.
#include "PeerProcess.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestPaths.h"

// Handed to the spawn call so that the child gets this process's environment.
extern char** environ;

namespace {

// Reads one byte at a time, so that whatever follows the newline stays in the pipe for the next
// call. On a timeout or at the end of the stream it returns the text so far, which may be empty.
// Polling in slices of 50 ms bounds how far the deadline is overrun.
std::string readLine(int fd, int timeoutMs) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, 50) <= 0) {
            continue;
        }
        char c;
        if (read(fd, &c, 1) != 1) {
            break;
        }
        if (c == '\n') {
            return line;
        }
        line += c;
    }
    return line;
}

}  // namespace

PeerProcess::PeerProcess(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"python3", sourcePath("tests/shared/peer/game_server.py")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of argv, so argv must be complete before this loop and
    // outlive the spawn.
    std::vector<char*> raw;
    for (std::string& argument : argv) {
        raw.push_back(argument.data());
    }
    raw.push_back(nullptr);

    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the peer; the copy made as its stdout lacks the
    // flag and stays open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const int rc = posix_spawnp(&m_pid, "python3", &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    m_stdout = pipeFds[0];
    if (rc != 0) {
        m_pid = -1;
        return;
    }
    const std::string line = readLine(m_stdout, 60000);
    if (line.rfind("PORT ", 0) == 0) {
        m_port = std::atoi(line.c_str() + 5);
    }
}

std::string PeerProcess::nextLine(int timeoutMs) {
    return m_stdout >= 0 ? readLine(m_stdout, timeoutMs) : std::string();
}

PeerProcess::~PeerProcess() {
    // A timeout of 0 kills a peer that is still running.
    if (m_pid > 0) {
        waitForExit(0);
    }
    if (m_stdout >= 0) {
        ::close(m_stdout);
    }
}

// Gives the exit code, or -1 when there is no child, a signal ended it or time ran out. m_pid is
// reset once the child is reaped, since the system may reuse the number.
int PeerProcess::waitForExit(int timeoutMs) {
    if (m_pid <= 0) {
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (true) {
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            m_pid = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
