// Helpers of the update tests: a Python peer (the logon server or the file
// server under tests/update/peer) as a child process on a loopback port,
// scratch folders, whole-file reads and writes, and a frame loop that drives
// the engine's scheduler the way the main loop does.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "TestFiles.h"


class ScriptPeer {
 public:
    // python3 <source>/<script> <arguments...>; the port is read from the
    // first line it prints ("PORT <n>").
    ScriptPeer(const std::string& script, const std::vector<std::string>& arguments);
    ~ScriptPeer();
    ScriptPeer(const ScriptPeer&) = delete;
    ScriptPeer& operator=(const ScriptPeer&) = delete;

    bool started() const { return m_port > 0; }
    int port() const { return m_port; }
    // The peer's exit status, or -1 after the time limit (it is then killed).
    int waitForExit(int timeoutMs);

 private:
    pid_t m_pid = -1;
    int m_port = 0;
    int m_stdout = -1;
};


// One pass of the main loop without a window: the scheduler (advanced by
// the time that really passed since the last pass), then the pool.
void tickOnce();
// Ticks until done() or the time limit, a guard only: generous, so that a
// loaded machine never reaches it; answers done().
bool tickUntil(const std::function<bool()>& done, int timeoutMs = 120000);
