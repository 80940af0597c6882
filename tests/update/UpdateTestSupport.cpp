// posix_spawn with an argument vector; only the child this object started is
// ever signalled.
#include "UpdateTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "FolderCreation.h"
#include "UpdateFolders.h"

extern char** environ;

namespace {

std::string readLine(int fd, int timeoutMs) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, 50) <= 0) continue;
        char c;
        if (read(fd, &c, 1) != 1) break;
        if (c == '\n') return line;
        line += c;
    }
    return line;
}

}  // namespace

ScriptPeer::ScriptPeer(const std::string& script, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"python3", sourcePath(script)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> raw;
    for (std::string& argument : argv) raw.push_back(&argument[0]);
    raw.push_back(nullptr);
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const int rc = posix_spawnp(&m_pid, "python3", &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    m_stdout = pipeFds[0];
    if (rc != 0) {
        m_pid = -1;
        return;
    }
    const std::string line = readLine(m_stdout, 60000);  // python starts slowly on a loaded machine
    if (line.rfind("PORT ", 0) == 0) m_port = std::atoi(line.c_str() + 5);
}

ScriptPeer::~ScriptPeer() {
    if (m_pid > 0) waitForExit(0);
    if (m_stdout >= 0) close(m_stdout);
}

int ScriptPeer::waitForExit(int timeoutMs) {
    if (m_pid <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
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

// Each pass advances the scheduler by the time that really passed since the
// one before, as the main loop does: the time limits the code under test
// keeps in scheduler time (a query's, a scene's) then last as long as they
// would in the program, however slowly a loaded machine runs the passes.
void tickOnce() {
    using Clock = std::chrono::steady_clock;
    static Clock::time_point previous = Clock::now() - std::chrono::milliseconds(16);
    const Clock::time_point now = Clock::now();
    const float dt = std::chrono::duration<float>(now - previous).count();
    previous = now;
    cocos2d::CCDirector::sharedDirector()->getScheduler()->update(dt);
    cocos2d::CCPoolManager::sharedPoolManager()->pop();
}

bool tickUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        tickOnce();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
