// A one-waiter auto-reset event: Set lets exactly one Wait through and the
// event resets itself. The condition of this framework gives each waiter one
// of these, which is what makes its wake-up order first-in-first-out.
#pragma once

#include <condition_variable>
#include <mutex>

class AutoResetEvent {
public:
    void Set();
    void Wait();

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bSignalled = false;
};
