// A growable ring buffer of records, each a 4-byte head (size, identifier)
// followed by its data. Records are stored whole and never split across the
// end of the buffer; push and pop move no records, and the buffer is
// reallocated only when a record does not fit, growing by at least half.
#pragma once

#include <cstdint>

struct tagDataHead {
    uint16_t DataSize = 0;
    uint16_t Identifier = 0;
};

constexpr uint32_t kDataHeadSize = 4;

class CDataStorage {
public:
    CDataStorage() = default;
    virtual ~CDataStorage();

    CDataStorage(const CDataStorage&) = delete;
    CDataStorage& operator=(const CDataStorage&) = delete;

    bool PushRecord(uint16_t identifier, const void* data, uint16_t size);
    // A record larger than the caller's buffer is consumed and handed out
    // with DataSize 0.
    bool PopRecord(tagDataHead& head, void* buffer, uint16_t bufferSize);
    // Takes the oldest record without copying it: data points into the
    // store and stays valid until the next push, swap or clear.
    bool TakeRecord(tagDataHead& head, const uint8_t*& data);
    void Clear(bool freeMemory);
    // Gives an empty store at least this capacity up front, so a queue
    // expected to carry bursts does not climb there through many small
    // growths (each a fresh buffer and a copy). False when the store is not
    // empty or the memory cannot be had; the store is then unchanged.
    bool Reserve(uint32_t capacity);
    // Exchanges the whole contents (records and buffer) with another store.
    void Swap(CDataStorage& other);
    bool IsEmpty() const { return m_DataPacketCount == 0; }

    uint32_t BufferSize() const { return m_BufferSize; }
    uint32_t DataSize() const { return m_DataSize; }
    uint32_t PacketCount() const { return m_DataPacketCount; }

private:
    bool IsWrapped() const { return m_InsertPos != m_TerminalPos; }
    bool Grow(uint32_t recordSize);

    uint32_t m_DataSize = 0;
    uint32_t m_BufferSize = 0;
    uint32_t m_InsertPos = 0;
    uint32_t m_TerminalPos = 0;
    uint32_t m_DataQueryPos = 0;
    uint32_t m_DataPacketCount = 0;
    uint8_t* m_pDataStorageBuffer = nullptr;
};
