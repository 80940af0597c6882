// A condition bound to a recursive mutex. Each waiter queues its own event and
// Signal sets the oldest one, so waiters wake strictly in the order in which
// they began to wait (a plain condition variable promises no order). A wait
// releases the bound mutex completely, whatever the recursion depth, and
// retakes it to the same depth.
#pragma once

#include <deque>
#include <memory>

#include "AutoResetEvent.h"
#include "MutexHandle.h"

class CThreadCondition {
public:
    explicit CThreadCondition(RecursiveMutex& boundMutex);
    ~CThreadCondition();

    CThreadCondition(const CThreadCondition&) = delete;
    CThreadCondition& operator=(const CThreadCondition&) = delete;

    void Lock();
    void Unlock();
    bool TryLock();
    bool LockHeldByCallingThread();

    // The caller holds the bound mutex. Returns 0 once signalled, -1 when the
    // waiter's event could not be made.
    int Wait();
    // Wakes the oldest waiter; lost when nobody waits.
    void Signal();

    int LockCount() const { return m_nLockCount; }
    size_t WaiterCount();

private:
    int m_nLockCount = 0;
    RecursiveMutex* m_pBoundMutex;
    RecursiveMutex m_waitSetMutex;
    std::deque<std::shared_ptr<AutoResetEvent>> m_deqWaitSet;
};
