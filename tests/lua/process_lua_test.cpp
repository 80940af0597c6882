// ProcessLua with real children: the events a script sees for a program
// that exits with a code, one that cannot be started, one that is ended by
// terminate, and one that is cleared (no event, and no zombie left behind);
// a child inherits no descriptor above the standard three.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "PlatformScriptApi.h"
#include "ScriptStateFixture.h"
#include "TestFiles.h"

namespace {

// The process ids whose parent is this process, zombies included.
std::set<int> childrenOfThisProcess() {
  std::set<int> children;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return children;
  while (dirent* entry = readdir(proc)) {
    const std::string stat = std::string("/proc/") + entry->d_name + "/stat";
    FILE* file = fopen(stat.c_str(), "r");
    if (file == nullptr) continue;
    int pid = 0, parent = 0;
    char state = 0;
    char name[256];
    if (fscanf(file, "%d (%255[^)]) %c %d", &pid, name, &state, &parent) == 4 && parent == getpid())
      children.insert(pid);
    fclose(file);
  }
  closedir(proc);
  return children;
}

class ProcessLuaTest : public ScriptStateFixture {
 protected:
  void SetUp() override {
    ScriptStateFixture::SetUp();
    registerPlatformScriptApi(L);
    run("events = {} function record(...) local parts = {} for i = 1, select('#', ...) do "
        "parts[i] = tostring((select(i, ...))) end events[#events + 1] = table.concat(parts, ' ') end");
  }

  // The events so far, joined by ";".
  std::string events() {
    const std::string result = run("return table.concat(events, ';')");
    return result.size() >= 6 ? result.substr(5, result.size() - 6) : result;
  }

  // Runs the scheduler like the main loop until the events read `expected`.
  bool waitForEvents(const std::string& expected, int timeoutMs = 60000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (events() != expected) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      cocos2d::CCDirector::sharedDirector()->getScheduler()->update(0.05f);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
};

TEST_F(ProcessLuaTest, ReportsHowTheProgramEnded) {
  struct Case {
    const char* commandLine;
    std::string expected;
  } cases[] = {
      {"sh -c \"exit 3\"", "succeeded;terminated 3"},
      // POSIX keeps the low byte of an exit code; 259 is not mistaken for "still running".
      {"sh -c \"exit 259\"", "succeeded;terminated 3"},
      {"sh -c \"kill -9 $$\"", "succeeded;terminated 137"},
      {"/no/such/program --flag", "failed"},
      {"\"\"", "failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    run("events = {} p = ProcessLua:new_local([[" + std::string(c.commandLine) + "]], record)");
    EXPECT_TRUE(waitForEvents(c.expected)) << events();
  }
}

TEST_F(ProcessLuaTest, FailureIsReportedBeforeNewReturns) {
  EXPECT_EQ(run("events = {} local p = ProcessLua:new('/no/such/program', record) "
                "local seen = table.concat(events, ';') p:delete() return seen"),
            "ok: \"failed\"");
}

TEST_F(ProcessLuaTest, TerminateEndsTheProgramAndReportsOnce) {
  EXPECT_EQ(run("events = {} p = ProcessLua:new('sleep 30', record) p:terminate(0) p:terminate(0) "
                "return table.concat(events, ';')"),
            "ok: \"succeeded;terminated 0\"");
  // Waiting first: a program that ends by itself in time keeps its own exit code.
  EXPECT_EQ(run("events = {} q = ProcessLua:new([[sh -c \"sleep 0.1; exit 4\"]], record) q:terminate(5000) "
                "return table.concat(events, ';')"),
            "ok: \"succeeded;terminated 4\"");
  run("p:delete() q:delete()");
}

TEST_F(ProcessLuaTest, ClearedAndDeletedProgramsSendNoEventAndLeaveNoZombie) {
  const std::set<int> before = childrenOfThisProcess();
  const std::string marker = temporaryPath("veldra-process-clear-" + std::to_string(getpid()));
  unlink(marker.c_str());
  run("events = {} a = ProcessLua:new([[sh -c \"sleep 0.3; touch " + marker + "\"]], record) a:clear() "
      "b = ProcessLua:new('sleep 0.3', record) b:delete() b = nil");
  EXPECT_EQ(events(), "succeeded;succeeded");

  // Both programs run to their end and are reaped (a zombie stays a child);
  // the main loop runs all the while, so an event sent for either would show.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);  // a hang guard only
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    cocos2d::CCDirector::sharedDirector()->getScheduler()->update(0.25f);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::set<int> now = childrenOfThisProcess();
    ended = access(marker.c_str(), F_OK) == 0 &&
            std::includes(before.begin(), before.end(), now.begin(), now.end());
  }
  for (int i = 0; i < 20; ++i) cocos2d::CCDirector::sharedDirector()->getScheduler()->update(0.25f);
  EXPECT_TRUE(access(marker.c_str(), F_OK) == 0) << "the cleared program was meant to keep running";
  EXPECT_TRUE(ended) << "a child was left running or as a zombie";
  EXPECT_EQ(events(), "succeeded;succeeded");
  unlink(marker.c_str());
}

TEST_F(ProcessLuaTest, ChildInheritsOnlyTheStandardDescriptors) {
  const int fd = open("/dev/null", O_RDONLY);  // no close-on-exec
  ASSERT_GE(fd, 0);
  ASSERT_EQ(dup2(fd, 47), 47);
  run("events = {} p = ProcessLua:new_local([[sh -c \"test -e /proc/$$/fd/47 && exit 1; exit 0\"]], record)");
  EXPECT_TRUE(waitForEvents("succeeded;terminated 0")) << events();
  close(47);
  close(fd);
}

}  // namespace
