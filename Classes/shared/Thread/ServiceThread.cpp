// Start handshake through a condition bound to the object's own mutex: the
// starter holds the mutex, starts the thread and waits; the thread runs its
// start hook, then takes the mutex, signals and lets go, after which it never
// touches the starter's record again.
#include "ServiceThread.h"

#include <system_error>

#include "ThreadCondition.h"

CServiceThread::~CServiceThread() {
    StopAndJoin();
}

void CServiceThread::StopAndJoin() {
    m_bRun = false;
    WakeSleeper();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
        m_thread.join();
    } else if (m_thread.joinable()) {
        m_thread.detach();
    }
}

void CServiceThread::WaitForThreadEnd() {
    // A thread whose loop ended by itself is still a thread to reclaim.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
        m_thread.join();
    }
}

bool CServiceThread::StartThread() {
    if (m_bRun.load()) {
        return false;
    }
    WaitForThreadEnd();

    CThreadCondition condition(m_mutex);
    ThreadStartData data;
    data.pServiceThread = this;
    data.pCondition = &condition;

    condition.Lock();
    m_bRun = true;
    try {
        m_thread = std::thread(&CServiceThread::ThreadProcedure, &data);
    } catch (const std::system_error&) {
        m_bRun = false;
        condition.Unlock();
        return false;
    }
    if (condition.Wait() != 0) {
        // No event for the wait: the thread's own report decides below once
        // it has run its start hook, so wait for that report another way.
        condition.Unlock();
        while (true) {
            CMutexHandle handle(m_mutex);
            if (data.pCondition == nullptr) {
                break;
            }
            handle.Unlock();
            std::this_thread::yield();
        }
        condition.Lock();
    }
    condition.Unlock();

    if (data.bSuccess) {
        return true;
    }
    m_bRun = false;
    WaitForThreadEnd();
    return false;
}

void CServiceThread::ThreadProcedure(ThreadStartData* data) {
    CServiceThread* self = data->pServiceThread;
    bool started = false;
    try {
        started = self->OnThreadStart();
    } catch (...) {
        started = false;
    }

    CThreadCondition* condition = data->pCondition;
    condition->Lock();
    data->bSuccess = started;
    data->pCondition = nullptr;
    condition->Signal();
    condition->Unlock();

    if (started) {
        self->RunLoop();
    }
    try {
        self->OnThreadConclude();
    } catch (...) {
    }
}

void CServiceThread::RunLoop() {
    while (m_bRun.load()) {
        bool goOn = true;
        try {
            goOn = OnThreadRun();
        } catch (...) {
            goOn = true;
        }
        if (!goOn) {
            m_bRun = false;
            break;
        }
    }
}

bool CServiceThread::ConcludeThread() {
    if (!m_bRun.exchange(false)) {
        return false;
    }
    WakeSleeper();
    WaitForThreadEnd();
    return true;
}

void CServiceThread::WakeSleeper() {
    std::lock_guard<std::mutex> guard(m_sleepMutex);
    m_sleepWake.notify_all();
}

void CServiceThread::SleepWhileRunning(int milliseconds) {
    std::unique_lock<std::mutex> lock(m_sleepMutex);
    m_sleepWake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !m_bRun.load(); });
}
