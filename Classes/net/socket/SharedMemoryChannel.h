// One direction of a shared-memory link: a named shared-memory object mapped
// whole (the one-frame mailbox) and two named semaphores used as auto-reset
// events, "data ready" and "handled". The listening side creates the three
// objects (exclusively, mode 0600) and unlinks them when it closes; the
// connecting side opens them and unlinks the names at once, so nothing is
// left behind in /dev/shm when either process dies afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <semaphore.h>

class SharedMemoryChannel {
public:
    SharedMemoryChannel() = default;
    ~SharedMemoryChannel() { close(); }

    SharedMemoryChannel(const SharedMemoryChannel&) = delete;
    SharedMemoryChannel& operator=(const SharedMemoryChannel&) = delete;

    // mapName, readyName, handledName are POSIX names ("/..."), size the
    // mapping's bytes. False (and nothing left open) on any failure.
    bool create(const std::string& mapName, const std::string& readyName, const std::string& handledName,
                size_t size);
    // Opens objects made by the other side; the mapping must be exactly
    // `size` bytes.
    bool open(const std::string& mapName, const std::string& readyName, const std::string& handledName,
              size_t size);
    void close();

    bool isOpen() const { return m_map != nullptr; }
    uint8_t* map() const { return m_map; }
    size_t size() const { return m_size; }

    // Auto-reset event semantics: a set event stays set until one wait takes it.
    void setReady() { setEvent(m_ready); }
    void setHandled() { setEvent(m_handled); }
    bool waitReady(int timeoutMs) { return waitEvent(m_ready, timeoutMs); }
    bool waitHandled(int timeoutMs) { return waitEvent(m_handled, timeoutMs); }

private:
    static void setEvent(sem_t* event);
    static bool waitEvent(sem_t* event, int timeoutMs);
    void unlinkNames();

    uint8_t* m_map = nullptr;
    size_t m_size = 0;
    sem_t* m_ready = SEM_FAILED;
    sem_t* m_handled = SEM_FAILED;
    bool m_created = false;
    std::string m_names[3];
};
