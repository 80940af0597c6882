// Scheduler: priority order, intervals with repeat and delay, pausing,
// script entries, and callbacks that unschedule or release their own target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCAutoreleasePool.h"
#include "CCScheduler.h"
#include "CCScriptSupport.h"

using namespace cocos2d;

namespace {

// Drives a CCScheduler by hand with fixed time steps and compares the resulting calls, in order,
// with a shared log. Target callbacks, Target destructors and the recording script engine append
// to that log, so one comparison covers order, omissions and object lifetime. The fixture empties
// the log and makes a new scheduler before each test. Targets from make belong to the autorelease
// pool, while tests about lifetime create theirs with new and release them by hand.
std::vector<std::string> g_calls;

class Target : public CCObject {
 public:
  Target(std::string name, CCScheduler* s) : m_name(std::move(name)), m_scheduler(s) {}
  // Logging the death lets a test see when the last reference went, relative to the calls around
  // it.
  ~Target() override { g_calls.push_back(m_name + ":dead"); }

  // The name is logged before anything is unscheduled, so the call shows even if it is the
  // target's last. The method reads m_victim after unscheduling itself, so the object must stay
  // alive until update returns, even when the scheduler held the last reference.
  void update(float dt) override {
    g_calls.push_back(m_name);
    if (m_unscheduleSelfInUpdate) m_scheduler->unscheduleUpdateForTarget(this);
    if (m_victim) {
      m_scheduler->unscheduleAllForTarget(m_victim);
      // Unscheduling may have destroyed the victim, so the pointer is dropped and a later pass
      // cannot use it.
      m_victim = nullptr;
    }
  }
  void tick(float dt) {
    g_calls.push_back(m_name + ".tick");
    m_lastDt = dt;
    // Removes only the tick timer; a tock timer on the same target keeps running.
    if (m_unscheduleSelfInTick) m_scheduler->unscheduleSelector(schedule_selector(Target::tick), this);
  }
  void tock(float) { g_calls.push_back(m_name + ".tock"); }

  std::string m_name;
  CCScheduler* m_scheduler;
  bool m_unscheduleSelfInUpdate = false;
  bool m_unscheduleSelfInTick = false;
  // Not retained: the victim must still be alive when update runs.
  CCObject* m_victim = nullptr;
  float m_lastDt = 0.f;
};

// Records schedule calls and handler releases of the script engine.
class RecordingEngine : public CCScriptEngineProtocol {
 public:
  ccScriptType getScriptType() override { return kScriptTypeLua; }
  void removeScriptObjectByCCObject(CCObject*) override {}
  void removeScriptHandler(int nHandler) override { removed.push_back(nHandler); }
  int executeString(const char*) override { return 0; }
  int executeScriptFile(const char*) override { return 0; }
  int executeGlobalFunction(const char*) override { return 0; }
  int executeNodeEvent(CCNode*, int) override { return 0; }
  int executeMenuItemEvent(CCMenuItem*) override { return 0; }
  int executeCallFuncActionEvent(CCCallFunc*, CCObject*) override { return 0; }
  // Can unschedule an entry from inside the callback, while the scheduler is still working through
  // its pass.
  int executeSchedule(int nHandler, float dt, CCNode*) override {
    g_calls.push_back("script" + std::to_string(nHandler));
    if (unscheduleInCall) scheduler->unscheduleScriptEntry(entryToUnschedule);
    return 0;
  }
  int executeLayerTouchesEvent(CCLayer*, int, CCSet*) override { return 0; }
  int executeLayerTouchEvent(CCLayer*, int, CCTouch*) override { return 0; }
  int executeLayerKeypadEvent(CCLayer*, int) override { return 0; }

  std::vector<int> removed;
  CCScheduler* scheduler = nullptr;
  bool unscheduleInCall = false;
  unsigned int entryToUnschedule = 0;
};

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    scheduler = new CCScheduler();
  }
  void TearDown() override {
    // The pool still holds the targets from make at this point, so they outlive this release and
    // go at the pop.
    scheduler->release();
    CCPoolManager::sharedPoolManager()->pop();
  }
  // The pool owns the returned target. It stays valid until TearDown pops the pool, so tests must
  // not release it.
  Target* make(const char* name) {
    Target* t = new Target(name, scheduler);
    t->autorelease();
    return t;
  }
  CCScheduler* scheduler = nullptr;
};

}  // namespace

TEST_F(SchedulerTest, UpdatesRunByPriorityThenArrival) {
  Target* a = make("a");
  Target* b = make("b");
  Target* c = make("c");
  Target* d = make("d");
  scheduler->scheduleUpdateForTarget(a, 5, false);
  scheduler->scheduleUpdateForTarget(b, 0, false);
  scheduler->scheduleUpdateForTarget(c, -3, false);
  scheduler->scheduleUpdateForTarget(d, 0, false);
  scheduler->scheduleUpdateForTarget(d, -10, false);  // already scheduled: kept as it was
  scheduler->update(0.016f);
  // Priorities run upwards: -3, then 0, then 5. b and d tie at 0 and keep their order of arrival;
  // had the second call for d taken effect, d would come first with -10.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c", "b", "d", "a"}));
}

TEST_F(SchedulerTest, IntervalRepeatAndDelay) {
  struct Case {
    const char* name;
    float interval;
    unsigned int repeat;
    float delay;
    int steps;  // passes of 0.1 s after the first (clock-starting) pass
    int expectedTicks;
  };
  // The repeat count excludes the first tick, so a repeat of 2 gives 3 ticks and 0 gives one. With
  // 0.25 s, time reaches 0.3 s on pass 3 and the count restarts from zero, so ticks fall on passes
  // 3, 6 and 9. A delay of 0.35 s ends on pass 4, when 0.4 s have gone by.
  const Case cases[] = {
      {"every pass", 0.f, kCCRepeatForever, 0.f, 5, 5},
      {"every 0.25 s", 0.25f, kCCRepeatForever, 0.f, 10, 3},
      {"twice more after the first", 0.f, 2, 0.f, 10, 3},
      {"delay then once", 0.f, 0, 0.35f, 10, 1},
      {"delay then every 0.2 s, 2 repeats", 0.2f, 2, 0.3f, 20, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    Target* t = make("t");
    scheduler->scheduleSelector(schedule_selector(Target::tick), t, c.interval, c.repeat, c.delay, false);
    // This pass gives no tick: with interval 0, the five passes that follow give five ticks, not
    // six.
    scheduler->update(0.1f);  // starts the clock
    for (int i = 0; i < c.steps; ++i) scheduler->update(0.1f);
    EXPECT_EQ((int)g_calls.size(), c.expectedTicks);
    // The scheduler is shared by all cases, so a timer that repeats forever would otherwise add
    // its ticks to the next case's count.
    scheduler->unscheduleAllForTarget(t);
  }
}

TEST_F(SchedulerTest, SelfUnscheduleDuringCallbacks) {
  Target* a = make("a");
  Target* b = make("b");
  a->m_unscheduleSelfInUpdate = true;
  b->m_unscheduleSelfInTick = true;
  scheduler->scheduleUpdateForTarget(a, 0, false);
  scheduler->scheduleSelector(schedule_selector(Target::tick), b, 0.f, false);
  scheduler->scheduleSelector(schedule_selector(Target::tock), b, 0.f, false);
  for (int i = 0; i < 3; ++i) scheduler->update(0.1f);
  // Pass 1 calls a, which leaves, and starts the clocks of b's timers. Pass 2 runs tick and tock:
  // tick removing itself must not make the pass skip tock. Pass 3 has only tock left.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b.tick", "b.tock", "b.tock"}));
}

TEST_F(SchedulerTest, TargetReleasedDuringItsOwnUpdateDiesAfterIt) {
  Target* a = new Target("a", scheduler);  // only the scheduler will hold it
  a->m_unscheduleSelfInUpdate = true;
  scheduler->scheduleUpdateForTarget(a, 0, false);
  // From here the scheduler's reference is the last one, so unscheduling inside update gives up
  // the object whose method is still running.
  a->release();
  scheduler->update(0.1f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "a:dead"}));
}

TEST_F(SchedulerTest, CallbackUnschedulingALaterTargetSkipsIt) {
  Target* a = make("a");
  Target* b = new Target("b", scheduler);
  a->m_victim = b;
  scheduler->scheduleUpdateForTarget(a, 0, false);
  scheduler->scheduleUpdateForTarget(b, 1, false);
  // Only the scheduler keeps b alive now. a runs first, at priority 0, and unschedules b before
  // its turn at priority 1, so b dies within the pass without having been updated.
  b->release();
  scheduler->update(0.1f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b:dead"}));
}

TEST_F(SchedulerTest, PauseResumeAndTimeScale) {
  Target* a = make("a");
  scheduler->scheduleUpdateForTarget(a, 0, false);
  scheduler->scheduleSelector(schedule_selector(Target::tick), a, 0.f, false);
  scheduler->update(0.1f);
  // The first pass called update and started the tick clock; clearing the log leaves only what
  // happens after the pause.
  g_calls.clear();
  scheduler->pauseTarget(a);
  EXPECT_TRUE(scheduler->isTargetPaused(a));
  scheduler->update(0.1f);
  EXPECT_TRUE(g_calls.empty());
  // a is already paused here, yet it must be in the returned set: resuming that set is the only
  // thing that wakes it for the last pass.
  CCSet* paused = scheduler->pauseAllTargets();
  scheduler->resumeTargets(paused);
  scheduler->setTimeScale(2.f);
  scheduler->update(0.1f);
  // Within one pass, update calls come before selector timers.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "a.tick"}));
  EXPECT_FLOAT_EQ(a->m_lastDt, 0.2f);  // paused passes do not count; 0.1 s scaled by 2
}

TEST_F(SchedulerTest, ScriptEntriesRunUntilUnscheduled) {
  auto* engine = new RecordingEngine();
  engine->scheduler = scheduler;
  CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
  // The returned number names the entry and is what unscheduleScriptEntry takes; 7 and 8 are
  // handler ids, which the engine receives.
  unsigned int first = scheduler->scheduleScriptFunc(7, 0.f, false);
  unsigned int second = scheduler->scheduleScriptFunc(8, 0.f, false);
  EXPECT_NE(first, second);
  scheduler->update(0.1f);  // starts both clocks
  engine->unscheduleInCall = true;
  engine->entryToUnschedule = second;  // the first unschedules the second
  scheduler->update(0.1f);
  engine->unscheduleInCall = false;
  scheduler->update(0.1f);
  // Pass 2 runs handler 7, which removes the second entry before its turn. Pass 3 runs 7 again, so
  // 8 is not heard at all.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"script7", "script7"}));
  // Lets go of autoreleased objects first, so the handler release is checked after the pool has
  // been emptied. Entry 7 is still scheduled and must not be in the list.
  CCPoolManager::sharedPoolManager()->pop();
  EXPECT_EQ(engine->removed, std::vector<int>{8});  // the handler id is released with its entry
  // The manager is shared by the whole process, so the engine is taken out before another test can
  // reach it.
  CCScriptEngineManager::sharedManager()->removeScriptEngine();
}
