// SharedMemoryChannel; see SharedMemoryChannel.h.
#include "SharedMemoryChannel.h"

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kOwnerOnly = 0600;

}  // namespace

bool SharedMemoryChannel::create(const std::string& mapName, const std::string& readyName,
                                 const std::string& handledName, size_t size) {
    close();
    // Each name is recorded only once this side has made its object, so a
    // failure never unlinks an object that someone else made.
    m_created = true;
    const int fd = shm_open(mapName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerOnly);
    if (fd < 0) {
        close();
        return false;
    }
    m_names[0] = mapName;
    void* map = ftruncate(fd, static_cast<off_t>(size)) == 0
                    ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                    : MAP_FAILED;
    ::close(fd);
    if (map == MAP_FAILED) {
        close();
        return false;
    }
    m_map = static_cast<uint8_t*>(map);
    m_size = size;
    m_ready = sem_open(readyName.c_str(), O_CREAT | O_EXCL, kOwnerOnly, 0);
    if (m_ready != SEM_FAILED) {
        m_names[1] = readyName;
    }
    m_handled = sem_open(handledName.c_str(), O_CREAT | O_EXCL, kOwnerOnly, 0);
    if (m_handled != SEM_FAILED) {
        m_names[2] = handledName;
    }
    if (m_ready == SEM_FAILED || m_handled == SEM_FAILED) {
        close();
        return false;
    }
    return true;
}

bool SharedMemoryChannel::open(const std::string& mapName, const std::string& readyName,
                               const std::string& handledName, size_t size) {
    close();
    m_created = false;
    const int fd = shm_open(mapName.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    // The size the connection string announced must be the object's own:
    // a larger announcement would make every frame access run past the map.
    if (fstat(fd, &info) != 0 || info.st_size != static_cast<off_t>(size)) {
        ::close(fd);
        return false;
    }
    void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) {
        return false;
    }
    m_map = static_cast<uint8_t*>(map);
    m_size = size;
    m_ready = sem_open(readyName.c_str(), 0);
    m_handled = sem_open(handledName.c_str(), 0);
    if (m_ready == SEM_FAILED || m_handled == SEM_FAILED) {
        close();
        return false;
    }
    // Open on both sides now: the names are no longer needed.
    shm_unlink(mapName.c_str());
    sem_unlink(readyName.c_str());
    sem_unlink(handledName.c_str());
    return true;
}

void SharedMemoryChannel::unlinkNames() {
    if (!m_created) {
        return;
    }
    if (!m_names[0].empty()) {
        shm_unlink(m_names[0].c_str());
    }
    if (!m_names[1].empty()) {
        sem_unlink(m_names[1].c_str());
    }
    if (!m_names[2].empty()) {
        sem_unlink(m_names[2].c_str());
    }
}

void SharedMemoryChannel::close() {
    unlinkNames();
    if (m_map != nullptr) {
        munmap(m_map, m_size);
    }
    if (m_ready != SEM_FAILED) {
        sem_close(m_ready);
    }
    if (m_handled != SEM_FAILED) {
        sem_close(m_handled);
    }
    m_map = nullptr;
    m_size = 0;
    m_ready = SEM_FAILED;
    m_handled = SEM_FAILED;
    m_created = false;
    for (std::string& name : m_names) {
        name.clear();
    }
}

void SharedMemoryChannel::setEvent(sem_t* event) {
    if (event == SEM_FAILED) {
        return;
    }
    // An event is either set or not: never count above one. Each event has
    // one setter, so the test and the post do not race with another post.
    int value = 0;
    if (sem_getvalue(event, &value) == 0 && value > 0) {
        return;
    }
    sem_post(event);
}

bool SharedMemoryChannel::waitEvent(sem_t* event, int timeoutMs) {
    if (event == SEM_FAILED) {
        return false;
    }
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while (sem_clockwait(event, CLOCK_MONOTONIC, &deadline) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}
