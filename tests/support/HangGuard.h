// A guard against a hang, never a measure of speed: while it lives, a
// watchdog thread waits; if the guarded code has not ended after a minute,
// far beyond any slowness of a loaded one-core machine, the watchdog names
// it and ends the process, which fails the binary. A test whose fault would
// be a long wait makes that wait hours long and guards the call, so the
// outcome never depends on how fast the call ran.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class HangGuard {
 public:
    explicit HangGuard(std::string what) : m_what(std::move(what)), m_watchdog([this] { watch(); }) {}
    ~HangGuard() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ended = true;
        }
        m_wake.notify_all();
        m_watchdog.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

 private:
    void watch() {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::minutes(1), [this] { return m_ended; })) return;
        std::fprintf(stderr, "hung: %s did not end within a minute\n", m_what.c_str());
        std::fflush(stderr);
        std::abort();
    }

    std::string m_what;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_ended = false;
    std::thread m_watchdog;  // last: starts once the rest is ready
};
