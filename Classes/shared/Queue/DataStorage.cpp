// Ring with a movable end: while not wrapped the records run from the read
// position to the terminal position; once the writer wraps to 0 the newer
// records run from 0 to the insert position, and the reader continues at 0
// when it reaches the terminal position.
#include "DataStorage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// A queue that falls behind a fast sender grows to many megabytes, and
// every fresh page costs a fault when it is first written: on a virtual
// machine that costs more than the bytes themselves. Buffers from a quarter
// of a huge page on are asked for in whole huge pages where the system
// offers them (one fault per 2 MB instead of 512).
constexpr size_t kHugePage = 2u * 1024 * 1024;
constexpr size_t kHugePageFrom = kHugePage / 4;

uint8_t* allocateBuffer(uint32_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (size >= kHugePageFrom) {
        const size_t rounded = (static_cast<size_t>(size) + kHugePage - 1) / kHugePage * kHugePage;
        void* buffer = std::aligned_alloc(kHugePage, rounded);
        if (buffer != nullptr) {
            madvise(buffer, rounded, MADV_HUGEPAGE);
        }
        return static_cast<uint8_t*>(buffer);
    }
#endif
    return static_cast<uint8_t*>(std::malloc(size));
}

void freeBuffer(uint8_t* buffer) {
    std::free(buffer);
}

}  // namespace

CDataStorage::~CDataStorage() {
    freeBuffer(m_pDataStorageBuffer);
}

bool CDataStorage::Grow(uint32_t recordSize) {
    const uint32_t newSize = m_BufferSize + std::max(10 * recordSize, m_BufferSize / 2);
    uint8_t* grown = allocateBuffer(newSize);
    if (grown == nullptr) {
        return false;
    }
    uint32_t copied = 0;
    if (m_DataSize > 0) {
        const uint32_t upper = m_TerminalPos - m_DataQueryPos;
        std::memcpy(grown, m_pDataStorageBuffer + m_DataQueryPos, upper);
        copied = upper;
        if (IsWrapped()) {
            std::memcpy(grown + copied, m_pDataStorageBuffer, m_InsertPos);
            copied += m_InsertPos;
        }
    }
    freeBuffer(m_pDataStorageBuffer);
    m_pDataStorageBuffer = grown;
    m_DataQueryPos = 0;
    m_InsertPos = m_TerminalPos = copied;
    m_BufferSize = newSize;
    return true;
}

bool CDataStorage::PushRecord(uint16_t identifier, const void* data, uint16_t size) {
    const uint32_t record = static_cast<uint32_t>(size) + kDataHeadSize;
    bool fits = false;
    bool renumberEmpty = false;
    if (m_DataSize + record <= m_BufferSize) {
        if (!IsWrapped()) {
            if (m_InsertPos + record <= m_BufferSize) {
                fits = true;
            } else if (m_DataQueryPos >= record) {
                fits = true;
                renumberEmpty = (m_TerminalPos == m_DataQueryPos);
                m_InsertPos = 0;
            }
        } else {
            fits = m_InsertPos + record <= m_DataQueryPos;
        }
    }
    if (!fits && !Grow(record)) {
        return false;
    }

    uint8_t* at = m_pDataStorageBuffer + m_InsertPos;
    at[0] = static_cast<uint8_t>(size);
    at[1] = static_cast<uint8_t>(size >> 8);
    at[2] = static_cast<uint8_t>(identifier);
    at[3] = static_cast<uint8_t>(identifier >> 8);
    if (size > 0) {
        std::memcpy(at + kDataHeadSize, data, size);
    }
    ++m_DataPacketCount;
    m_DataSize += record;
    m_InsertPos += record;
    m_TerminalPos = std::max(m_TerminalPos, m_InsertPos);
    if (renumberEmpty) {
        m_DataQueryPos = 0;
        m_TerminalPos = m_InsertPos;
    }
    return true;
}

bool CDataStorage::PopRecord(tagDataHead& head, void* buffer, uint16_t bufferSize) {
    const uint8_t* data = nullptr;
    if (!TakeRecord(head, data)) {
        return false;
    }
    if (head.DataSize > bufferSize) {
        head.DataSize = 0;
    } else if (head.DataSize > 0) {
        std::memcpy(buffer, data, head.DataSize);
    }
    return true;
}

bool CDataStorage::TakeRecord(tagDataHead& head, const uint8_t*& data) {
    if (m_DataSize == 0 || m_DataPacketCount == 0) {
        return false;
    }
    if (m_DataQueryPos == m_TerminalPos) {
        m_DataQueryPos = 0;
        m_TerminalPos = m_InsertPos;
    }
    const uint8_t* at = m_pDataStorageBuffer + m_DataQueryPos;
    head.DataSize = static_cast<uint16_t>(at[0] | (at[1] << 8));
    head.Identifier = static_cast<uint16_t>(at[2] | (at[3] << 8));
    data = at + kDataHeadSize;
    const uint32_t record = static_cast<uint32_t>(head.DataSize) + kDataHeadSize;
    m_DataQueryPos += record;
    --m_DataPacketCount;
    m_DataSize -= record;
    if (IsWrapped() && m_DataQueryPos == m_TerminalPos) {
        m_DataQueryPos = 0;
        m_TerminalPos = m_InsertPos;
    }
    return true;
}

bool CDataStorage::Reserve(uint32_t capacity) {
    if (!IsEmpty() || capacity <= m_BufferSize) {
        return IsEmpty();
    }
    uint8_t* buffer = allocateBuffer(capacity);
    if (buffer == nullptr) {
        return false;
    }
    freeBuffer(m_pDataStorageBuffer);
    m_pDataStorageBuffer = buffer;
    m_BufferSize = capacity;
    m_DataSize = m_InsertPos = m_TerminalPos = m_DataQueryPos = 0;
    return true;
}

void CDataStorage::Swap(CDataStorage& other) {
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_BufferSize, other.m_BufferSize);
    std::swap(m_InsertPos, other.m_InsertPos);
    std::swap(m_TerminalPos, other.m_TerminalPos);
    std::swap(m_DataQueryPos, other.m_DataQueryPos);
    std::swap(m_DataPacketCount, other.m_DataPacketCount);
    std::swap(m_pDataStorageBuffer, other.m_pDataStorageBuffer);
}

void CDataStorage::Clear(bool freeMemory) {
    m_DataSize = 0;
    m_InsertPos = 0;
    m_TerminalPos = 0;
    m_DataQueryPos = 0;
    m_DataPacketCount = 0;
    if (freeMemory) {
        freeBuffer(m_pDataStorageBuffer);
        m_pDataStorageBuffer = nullptr;
        m_BufferSize = 0;
    }
}
