// Event built on a mutex and a condition variable; spurious wake-ups are
// absorbed by the signalled flag.
#include "AutoResetEvent.h"

void AutoResetEvent::Set() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_bSignalled = true;
    m_cv.notify_one();
}

void AutoResetEvent::Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait(lock, [this] { return m_bSignalled; });
    m_bSignalled = false;
}
