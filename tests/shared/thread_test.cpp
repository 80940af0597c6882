// The thread kit: start handshake and its failures, passes that throw, stop
// and restart, FIFO wake-up of condition waiters, and full release of a
// recursively held lock during a wait.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "MutexHandle.h"
#include "ServiceThread.h"
#include "ThreadCondition.h"

namespace {

// Runs the thread, condition and mutex wrappers on real threads and checks what they report.
// ScriptedThread is a service thread whose hooks follow a script set at construction: how the
// start hook answers, and after how many passes the run hook ends the loop. Its counters are
// atomic because the test thread reads them while the loop runs. As timing varies, tests poll for
// a state with waitFor and then assert on it.
enum class StartMode { Succeed, Fail, Throw };

class ScriptedThread : public CServiceThread {
public:
    // A negative passesBeforeEnd sets no limit, so such a loop has to be stopped from outside.
    explicit ScriptedThread(StartMode mode = StartMode::Succeed, int passesBeforeEnd = -1)
        : m_mode(mode), m_passesBeforeEnd(passesBeforeEnd) {}
    // The join belongs in this destructor: by the time the base destructor runs, the overrides and
    // the counters they use are already gone.
    ~ScriptedThread() override { StopAndJoin(); }

    std::atomic<int> passes{0};
    std::atomic<int> concluded{0};
    std::atomic<bool> throwOnFirstPass{false};

protected:
    bool OnThreadStart() override {
        if (m_mode == StartMode::Throw) {
            throw std::runtime_error("start failed");
        }
        return m_mode == StartMode::Succeed;
    }
    bool OnThreadConclude() override {
        ++concluded;
        return true;
    }
    bool OnThreadRun() override {
        // Counted before the throw, so a pass that throws is still included in the total.
        const int pass = ++passes;
        if (pass == 1 && throwOnFirstPass) {
            throw std::runtime_error("pass failed");
        }
        // With a limit of 3, passes 1 and 2 return true and pass 3 returns false, leaving the
        // counter at 3.
        if (m_passesBeforeEnd >= 0 && pass >= m_passesBeforeEnd) {
            return false;
        }
        SleepWhileRunning(1);
        return true;
    }

private:
    StartMode m_mode;
    int m_passesBeforeEnd;
};

// Returns silently when the minute is up, so a caller that cares must check the condition again
// afterwards.
void waitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

TEST(ServiceThread, FailedOrThrowingStartHookIsAJoinedFalseStart) {
    for (StartMode mode : {StartMode::Fail, StartMode::Throw}) {
        ScriptedThread thread(mode);
        EXPECT_FALSE(thread.StartThread());
        EXPECT_FALSE(thread.IsRuning());
        EXPECT_EQ(thread.concluded, 1) << "conclude hook ran before StartThread returned";
        EXPECT_EQ(thread.passes, 0);
        EXPECT_FALSE(thread.StartThread()) << "and it can be tried again";
        EXPECT_EQ(thread.concluded, 2);
    }
}

TEST(ServiceThread, RunsPassesUntilConcludedAndCanRestart) {
    ScriptedThread thread;
    ASSERT_TRUE(thread.StartThread());
    EXPECT_FALSE(thread.StartThread()) << "already running";
    waitFor([&] { return thread.passes > 3; });
    EXPECT_TRUE(thread.ConcludeThread());
    EXPECT_EQ(thread.concluded, 1);
    EXPECT_FALSE(thread.ConcludeThread());
    ASSERT_TRUE(thread.StartThread());
    EXPECT_TRUE(thread.ConcludeThread());
    // The counters are never reset by a restart, so the second run brings this to 2.
    EXPECT_EQ(thread.concluded, 2);
}

TEST(ServiceThread, AThrowingPassDoesNotEndTheLoop) {
    ScriptedThread thread(StartMode::Succeed, 3);
    thread.throwOnFirstPass = true;
    ASSERT_TRUE(thread.StartThread());
    waitFor([&] { return !thread.IsRuning(); });
    // Pass 1 throws, pass 2 goes on and pass 3 ends the loop; had the throw ended it, the count
    // would be 1.
    EXPECT_EQ(thread.passes, 3);
}

TEST(ServiceThread, ALoopThatEndedByItselfNeedsNoConclude) {
    ScriptedThread thread(StartMode::Succeed, 1);
    ASSERT_TRUE(thread.StartThread());
    waitFor([&] { return !thread.IsRuning(); });
    EXPECT_FALSE(thread.ConcludeThread()) << "false: it found the loop ended and waited for nothing";
    // The count below is read only after this wait, so it does not matter whether the hook ran
    // before IsRuning turned false.
    thread.WaitForThreadEnd();
    EXPECT_EQ(thread.concluded, 1);
    EXPECT_TRUE(thread.StartThread()) << "a new thread replaces the ended one";
    // The pass counter is already 1, so the new thread's first pass makes it 2, reaches the limit
    // of 1 and ends the loop.
    waitFor([&] { return !thread.IsRuning(); });
}

TEST(ThreadCondition, WakesWaitersInTheOrderTheyBeganToWait) {
    RecursiveMutex mutex;
    CThreadCondition condition(mutex);
    std::vector<int> woken;
    std::vector<std::thread> waiters;
    for (int id = 0; id < 3; ++id) {
        // id is captured by value because the loop variable changes while the waiter sleeps.
        waiters.emplace_back([&, id] {
            condition.Lock();
            condition.Wait();
            woken.push_back(id);
            condition.Unlock();
        });
        // The next waiter starts only once this one is queued.
        waitFor([&] { return condition.WaiterCount() == static_cast<size_t>(id + 1); });
    }
    for (int i = 0; i < 3; ++i) {
        const size_t before = woken.size();
        condition.Lock();
        condition.Signal();
        condition.Unlock();
        // One waiter is signalled per round and its push awaited; with two awake at once, the race
        // for the mutex could decide the order in woken.
        waitFor([&] {
            std::lock_guard<RecursiveMutex> guard(mutex);
            return woken.size() > before;
        });
    }
    for (std::thread& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(woken, (std::vector<int>{0, 1, 2}));
}

TEST(ThreadCondition, AWaitReleasesEveryHoldAndRestoresThem) {
    RecursiveMutex mutex;
    CThreadCondition condition(mutex);
    std::atomic<bool> otherGotTheLock{false};
    std::thread waiter([&] {
        condition.Lock();
        condition.Lock();
        condition.Lock();
        EXPECT_TRUE(condition.LockHeldByCallingThread());
        condition.Wait();
        EXPECT_EQ(condition.LockCount(), 3);
        condition.Unlock();
        condition.Unlock();
        condition.Unlock();
    });
    waitFor([&] { return condition.WaiterCount() == 1; });
    {
        // A try-lock fails at once if the waiter kept a hold, where a plain lock would block. The
        // inner scope gives the mutex back before the signal, so the waiter can retake it.
        std::unique_lock<RecursiveMutex> lock(mutex, std::try_to_lock);
        otherGotTheLock = lock.owns_lock();
    }
    EXPECT_FALSE(condition.LockHeldByCallingThread());
    condition.Signal();
    waiter.join();
    EXPECT_TRUE(otherGotTheLock) << "all three holds were released during the wait";
    EXPECT_TRUE(condition.TryLock());
    condition.Unlock();
}

TEST(MutexHandle, ReleasesEveryHoldItStillCounts) {
    RecursiveMutex mutex;
    {
        CMutexHandle handle(mutex);
        handle.Lock();
        handle.Lock();
        handle.Unlock();
        // The count is 2 after two locks and one unlock, so construction itself took one hold. The
        // destructor has both left to release.
        EXPECT_EQ(handle.LockCount(), 2);
    }
    std::atomic<bool> free{false};
    // The probe needs another thread, since a recursive mutex would let this one in again even if
    // it were still held.
    std::thread([&] {
        free = mutex.try_lock();
        if (free) {
            mutex.unlock();
        }
    }).join();
    EXPECT_TRUE(free);
}
