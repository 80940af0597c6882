// See OverlappedAppend.h. The thread ends when told no more buffers come;
// buffers go back and forth between the two sides through one lock, once per
// buffer, never per received piece. A buffer is in exactly one place: being
// filled (capacity, not yet handed over), handed over, or free.
#include "OverlappedAppend.h"

#include <system_error>
#include <utility>

#include "VerifiedFileWriter.h"

namespace {

const size_t kBufferBytes = 512 * 1024;
const int kBuffers = 4;

}  // namespace

OverlappedAppend::OverlappedAppend(VerifiedFileWriter& file) : m_file(file) {}

OverlappedAppend::~OverlappedAppend() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handedOver.clear();
    }
    stopThread();
}

void OverlappedAppend::append(const void* bytes, size_t size) {
    const unsigned char* next = static_cast<const unsigned char*>(bytes);
    while (size > 0) {
        if (m_filling.capacity() == 0) m_filling = takeFreeBuffer();
        const size_t room = kBufferBytes - m_filling.size();
        const size_t taken = size < room ? size : room;
        m_filling.insert(m_filling.end(), next, next + taken);
        next += taken;
        size -= taken;
        if (m_filling.size() == kBufferBytes) handOverFilling();
    }
}

void OverlappedAppend::finish() {
    if (!m_thread.joinable()) {
        m_file.append(m_filling.data(), m_filling.size());  // it fitted one buffer, or no thread could start
    } else if (!m_filling.empty()) {
        handOverFilling();
    }
    m_filling = Buffer();
    stopThread();
}

// A buffer emptied by the thread, or a new one while fewer than kBuffers
// exist; waits while every buffer is on its way.
OverlappedAppend::Buffer OverlappedAppend::takeFreeBuffer() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_free.empty() && m_buffersMade < kBuffers) {
        ++m_buffersMade;
        Buffer made;
        made.reserve(kBufferBytes);
        return made;
    }
    m_changed.wait(lock, [this] { return !m_free.empty(); });
    Buffer free = std::move(m_free.back());
    m_free.pop_back();
    free.clear();
    return free;
}

// The thread starts with the first full buffer. Where no thread can be had,
// the buffer is appended here and filled again.
void OverlappedAppend::handOverFilling() {
    if (!m_thread.joinable() && !m_noThread) {
        try {
            m_thread = std::thread([this] { appendHandedOver(); });
        } catch (const std::system_error&) {
            m_noThread = true;
        }
    }
    if (m_noThread) {
        m_file.append(m_filling.data(), m_filling.size());
        m_filling.clear();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handedOver.push_back(std::move(m_filling));
    }
    m_filling = Buffer();  // the next append takes a free one
    m_changed.notify_all();
}

void OverlappedAppend::appendHandedOver() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_ending || !m_handedOver.empty(); });
        if (m_handedOver.empty()) return;  // ending, and all appended
        Buffer full = std::move(m_handedOver.front());
        m_handedOver.pop_front();
        lock.unlock();
        m_file.append(full.data(), full.size());
        lock.lock();
        m_free.push_back(std::move(full));
        m_changed.notify_all();
    }
}

void OverlappedAppend::stopThread() {
    if (!m_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    m_thread.join();
}
