// The recursive mutex of the network framework and the scoped handle through
// which every lock is taken. A handle counts its own holds, so a scope can
// unlock and relock around a blocking call and the destructor still releases
// exactly what the scope took.
#pragma once

#include <mutex>

using RecursiveMutex = std::recursive_mutex;

class CMutexHandle {
public:
    explicit CMutexHandle(RecursiveMutex& mutex, bool lockNow = true);
    ~CMutexHandle();

    CMutexHandle(const CMutexHandle&) = delete;
    CMutexHandle& operator=(const CMutexHandle&) = delete;

    void Lock();
    void Unlock();
    int LockCount() const { return m_nLockCount; }

private:
    int m_nLockCount = 0;
    RecursiveMutex* m_pMutex;
};
