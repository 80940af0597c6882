// Scoped lock handle: a plain counter beside the mutex.
#include "MutexHandle.h"

CMutexHandle::CMutexHandle(RecursiveMutex& mutex, bool lockNow) : m_pMutex(&mutex) {
    if (lockNow) {
        Lock();
    }
}

CMutexHandle::~CMutexHandle() {
    while (m_nLockCount > 0) {
        Unlock();
    }
}

void CMutexHandle::Lock() {
    m_pMutex->lock();
    ++m_nLockCount;
}

void CMutexHandle::Unlock() {
    if (m_nLockCount <= 0) {
        return;
    }
    --m_nLockCount;
    m_pMutex->unlock();
}
