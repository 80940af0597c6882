// A record store shared between threads: every operation runs under the
// queue's own recursive mutex, so each push and each pop is atomic.
#pragma once

#include "DataStorage.h"
#include "MutexHandle.h"

// One record to push: its bytes stay the caller's until the push returns.
struct QueuedRecord {
    const void* data;
    uint16_t size;
};

class CQueue {
public:
    CQueue() = default;
    virtual ~CQueue() = default;

    bool PushRecord(uint16_t identifier, const void* data, uint16_t size);
    // Pushes the records in order under one hold of the lock; false when one
    // could not be stored (the ones after it are still tried).
    bool PushRecords(uint16_t identifier, const QueuedRecord* records, size_t count);
    bool PopRecord(tagDataHead& head, void* buffer, uint16_t bufferSize);
    bool IsEmpty();
    // Moves every queued record into an empty store (which gives its buffer
    // to the queue in exchange): one hold of the lock for a whole batch.
    void TakeAll(CDataStorage& into);
    // Drops every record and frees the memory.
    void Clear();
    // See CDataStorage::Reserve.
    bool Reserve(uint32_t capacity);

private:
    RecursiveMutex m_mutex;
    CDataStorage m_storage;
};
