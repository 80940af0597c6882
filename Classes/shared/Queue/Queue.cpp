// Thin locked wrapper; the store itself knows nothing of threads.
#include "Queue.h"

bool CQueue::PushRecord(uint16_t identifier, const void* data, uint16_t size) {
    CMutexHandle handle(m_mutex);
    // False means the store had to grow and got no memory; the record is then not queued.
    return m_storage.PushRecord(identifier, data, size);
}

bool CQueue::PushRecords(uint16_t identifier, const QueuedRecord* records, size_t count) {
    CMutexHandle handle(m_mutex);
    bool all = true;
    for (size_t i = 0; i < count; ++i) {
        // The push stands left of && so that it still runs after an earlier failure.
        all = m_storage.PushRecord(identifier, records[i].data, records[i].size) && all;
    }
    return all;
}

bool CQueue::PopRecord(tagDataHead& head, void* buffer, uint16_t bufferSize) {
    CMutexHandle handle(m_mutex);
    // Copies under the lock, since a pointer into the store could dangle at another thread's next
    // push.
    return m_storage.PopRecord(head, buffer, bufferSize);
}

bool CQueue::IsEmpty() {
    CMutexHandle handle(m_mutex);
    return m_storage.IsEmpty();
}

void CQueue::TakeAll(CDataStorage& into) {
    CMutexHandle handle(m_mutex);
    if (into.IsEmpty() && !m_storage.IsEmpty()) {
        // A drained store's positions may stand mid-buffer; resetting them lets the queue fill the
        // buffer it receives from 0.
        into.Clear(false);
        into.Swap(m_storage);
    }
}

void CQueue::Clear() {
    CMutexHandle handle(m_mutex);
    // Reserved capacity goes too: a 1-byte record pushed next allocates just 50 bytes, ten times
    // its 5 with head.
    m_storage.Clear(true);
}

bool CQueue::Reserve(uint32_t capacity) {
    CMutexHandle handle(m_mutex);
    return m_storage.Reserve(capacity);
}
