// ProcessLua; see ProcessLua.h. One shared timer polls every watched object,
// so an object never sits in the scheduler itself and can be deleted by the
// script at any time.
#include "ProcessLua.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "ChildSpawn.h"
#include "GameLog.h"
#include "ScriptHandlerCall.h"
#include "WindowsCommandLine.h"

using namespace cocos2d;

namespace {

// Starts a child process, watches it with waitpid and passes what happens to a Lua handler. The
// constructor spawns the child and enters the object in a shared poll list; each timer tick calls
// poll, which hands an ended child to finish. terminate also goes through finish, but blocks until
// the child has ended. m_pid ties these together: above 0 it names a child not yet reaped,
// otherwise there is nothing to wait for.
const float kPollSeconds = 0.2f;

class ProcessPoll : public CCObject {
 public:
  static ProcessPoll& shared() {
    static ProcessPoll* poll = new ProcessPoll();  // lives to the end of the process
    return *poll;
  }

  void watch(ProcessLua* process) {
    if (std::find(m_watched.begin(), m_watched.end(), process) != m_watched.end()) return;
    m_watched.push_back(process);
    // The timer is scheduled only when the list goes from empty to one entry, and forget stops it
    // when the list is empty again.
    if (m_watched.size() == 1) {
      if (CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler())
        scheduler->scheduleSelector(schedule_selector(ProcessPoll::tick), this, kPollSeconds, false);
    }
  }

  // Does no harm for an object that is not in the list, so finish, poll and forgetChild call it
  // without checking.
  void forget(ProcessLua* process) {
    m_watched.erase(std::remove(m_watched.begin(), m_watched.end(), process), m_watched.end());
    if (m_watched.empty()) {
      if (CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler())
        scheduler->unscheduleAllForTarget(this);
    }
  }

  void tick(float) {
    // A handler may delete any watched object, so each is looked up again.
    const std::vector<ProcessLua*> snapshot = m_watched;
    for (ProcessLua* process : snapshot) {
      if (std::find(m_watched.begin(), m_watched.end(), process) != m_watched.end()) process->poll();
    }
  }

 private:
  std::vector<ProcessLua*> m_watched;
};

}  // namespace

ProcessLua::ProcessLua(const char* commandLine, LUA_FUNCTION handler) {
  m_handler.set(handler);
  const std::vector<std::string> arguments = splitWindowsCommandLine(commandLine != nullptr ? commandLine : "");
  m_pid = spawnChild(arguments);
  if (m_pid > 0) {
    ScriptHandlerCall(m_handler).text("succeeded").call();
    // The handler has just run script code, so m_pid is tested again: a terminate or clear from
    // there leaves it at -1.
    if (m_pid > 0) ProcessPoll::shared().watch(this);
    return;
  }
  appLog("ProcessLua: cannot start " + (arguments.empty() ? std::string() : arguments[0]));
  m_pid = -1;
  ScriptHandlerCall(m_handler).text("failed").callReleasing();
}

ProcessLua::~ProcessLua() {
  forgetChild();
}

void ProcessLua::forgetChild() {
  ProcessPoll::shared().forget(this);
  if (m_pid > 0) reapWhenDone(m_pid);
  m_pid = -1;
}

void ProcessLua::poll() {
  if (m_pid <= 0) {
    ProcessPoll::shared().forget(this);
    return;
  }
  int status = 0;
  const pid_t ended = waitpid(m_pid, &status, WNOHANG);
  if (ended == 0 || (ended < 0 && errno == EINTR)) return;
  // A waitpid error other than EINTR, such as ECHILD, also ends the watch, with exit code 0.
  finish(ended == m_pid ? exitCodeOfStatus(status) : 0);
}

void ProcessLua::finish(unsigned int exitCode) {
  // Cleared before the handler runs, so a nested terminate returns at once and the destructor does
  // not pass on a pid already reaped.
  m_pid = -1;
  ProcessPoll::shared().forget(this);
  // The handler may delete this object: nothing of it is touched afterwards.
  ScriptHandlerCall(m_handler).text("terminated").number(exitCode).callReleasing();
}

void ProcessLua::terminate(int timeoutMs) {
  if (m_pid <= 0) return;
  int status = 0;
  pid_t ended = 0;
  if (timeoutMs > 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Blocks the calling thread, looking about every 5 ms: a timeout of 12 looks near 0, 5, 10 and
    // 15 ms.
    while ((ended = waitpid(m_pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  unsigned int exitCode = 0;
  if (ended == m_pid) {
    exitCode = exitCodeOfStatus(status);
  } else {
    // The wait after SIGKILL collects the child, so no zombie stays; its status is not decoded and
    // the handler gets 0.
    kill(m_pid, SIGKILL);
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  finish(exitCode);
}

void ProcessLua::clear() {
  forgetChild();
  m_handler.set(0);
}
