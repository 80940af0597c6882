// The wait set has its own mutex so that Signal never needs the bound one.
// Events are shared between the waiter and the wait set, so a Signal that
// races with the waiter's return never touches a freed event.
#include "ThreadCondition.h"

#include <new>

CThreadCondition::CThreadCondition(RecursiveMutex& boundMutex) : m_pBoundMutex(&boundMutex) {}

CThreadCondition::~CThreadCondition() = default;

void CThreadCondition::Lock() {
    m_pBoundMutex->lock();
    ++m_nLockCount;
}

void CThreadCondition::Unlock() {
    if (m_nLockCount <= 0) {
        return;
    }
    --m_nLockCount;
    m_pBoundMutex->unlock();
}

bool CThreadCondition::TryLock() {
    if (!m_pBoundMutex->try_lock()) {
        return false;
    }
    ++m_nLockCount;
    return true;
}

bool CThreadCondition::LockHeldByCallingThread() {
    if (!m_pBoundMutex->try_lock()) {
        return false;
    }
    // The mutex is recursive: taking it succeeded either because it was free
    // or because this thread already held it, which the count tells apart.
    const bool held = m_nLockCount > 0;
    m_pBoundMutex->unlock();
    return held;
}

int CThreadCondition::Wait() {
    std::shared_ptr<AutoResetEvent> event(new (std::nothrow) AutoResetEvent());
    if (!event) {
        return -1;
    }
    {
        std::lock_guard<RecursiveMutex> guard(m_waitSetMutex);
        m_deqWaitSet.push_back(event);
    }
    const int depth = m_nLockCount;
    m_nLockCount = 0;
    for (int i = 0; i < depth; ++i) {
        m_pBoundMutex->unlock();
    }
    event->Wait();
    for (int i = 0; i < depth; ++i) {
        m_pBoundMutex->lock();
    }
    m_nLockCount = depth;
    return 0;
}

void CThreadCondition::Signal() {
    std::shared_ptr<AutoResetEvent> oldest;
    {
        std::lock_guard<RecursiveMutex> guard(m_waitSetMutex);
        if (m_deqWaitSet.empty()) {
            return;
        }
        oldest = m_deqWaitSet.front();
        m_deqWaitSet.pop_front();
    }
    oldest->Set();
}

size_t CThreadCondition::WaiterCount() {
    std::lock_guard<RecursiveMutex> guard(m_waitSetMutex);
    return m_deqWaitSet.size();
}
