// See ArchiveBytes.h.
#include "ArchiveBytes.h"

#include <cstring>

// Serves reads from a caller's buffer, clamping each to the bytes left: size 10, offset 8, count 5
// copies 2.
long long ArchiveBytesInMemory::readAt(unsigned long long offset, void* buffer, size_t count) const {
    if (offset >= m_size) return 0;
    const size_t taken = count < m_size - offset ? count : static_cast<size_t>(m_size - offset);
    std::memcpy(buffer, m_data + offset, taken);
    return static_cast<long long>(taken);
}
