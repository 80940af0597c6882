// Base of every background service of the network framework: a start hook
// whose answer the starter waits for, a loop of work passes while the running
// flag is set, and a conclude hook. Exceptions never leave the thread.
// Every thread this object starts is joined before the object goes away or
// starts another one, including a thread whose loop ended by itself.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "MutexHandle.h"

class CThreadCondition;

class CServiceThread {
public:
    CServiceThread() = default;
    virtual ~CServiceThread();

    CServiceThread(const CServiceThread&) = delete;
    CServiceThread& operator=(const CServiceThread&) = delete;

    // False when already running, when the thread cannot be made, or when the
    // start hook answers false (that thread has then concluded and is joined).
    bool StartThread();
    // Clears the running flag and joins. False, without waiting, when the
    // loop is not running.
    bool ConcludeThread();
    bool IsRuning() const { return m_bRun.load(); }
    // Waits, without touching the running flag, until the thread has ended
    // by itself (its pass answered false) and reclaims it.
    void WaitForThreadEnd();

protected:
    virtual bool OnThreadStart() { return true; }
    virtual bool OnThreadConclude() { return true; }
    virtual bool OnThreadRun() = 0;

    // Sleeps for the given time, or less when the thread is being stopped,
    // so that stopping a thread that sleeps between passes is quick.
    void SleepWhileRunning(int milliseconds);

    // Derived destructors call this first, so that no pass runs on a
    // half-destroyed object.
    void StopAndJoin();

private:
    struct ThreadStartData {
        bool bSuccess = false;
        CServiceThread* pServiceThread = nullptr;
        CThreadCondition* pCondition = nullptr;
    };

    static void ThreadProcedure(ThreadStartData* data);
    void RunLoop();
    void WakeSleeper();

    std::atomic<bool> m_bRun{false};
    RecursiveMutex m_mutex;
    std::thread m_thread;
    std::mutex m_sleepMutex;
    std::condition_variable m_sleepWake;
};
