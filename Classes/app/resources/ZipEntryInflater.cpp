// See ZipEntryInflater.h. minizip stops at the announced size by itself, so
// "more than announced" only shows as a CRC failure; counting the bytes here
// catches the short entry, which minizip lets through unchecked.
#include "ZipEntryInflater.h"

#include <algorithm>
#include <climits>
#include <vector>

ZipEntryInflater::ZipEntryInflater(unzFile zip) : m_zip(zip) {
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.uncompressed_size > kLargestZipEntryBytes) {
        m_failed = true;
        return;
    }
    m_announced = info.uncompressed_size;
}

long long ZipEntryInflater::next(unsigned char* buffer, size_t capacity) {
    if (m_failed) return -1;
    const unsigned request = static_cast<unsigned>(std::min<size_t>(capacity, INT_MAX));
    const int got = unzReadCurrentFile(m_zip, buffer, request);
    if (got < 0 || m_produced + static_cast<unsigned long long>(got) > m_announced) {
        m_failed = true;
        return -1;
    }
    m_produced += static_cast<unsigned long long>(got);
    return got;
}

bool ZipEntryInflater::finish() {
    const bool closed = unzCloseCurrentFile(m_zip) == UNZ_OK;
    return closed && !m_failed && m_produced == m_announced;
}

bool readOpenEntryWhole(unzFile zip, std::string& out) {
    out.clear();
    ZipEntryInflater entry(zip);
    std::vector<unsigned char> chunk(kZipChunkBytes);
    long long got;
    while ((got = entry.next(chunk.data(), chunk.size())) > 0) {
        const size_t needed = out.size() + static_cast<size_t>(got);
        if (needed > out.capacity()) {
            // Doubling keeps the copies few; the announced size bounds it, so
            // an honest entry ends in a buffer of exactly its size.
            const unsigned long long doubled = std::max<unsigned long long>(2ULL * out.capacity(), needed);
            out.reserve(static_cast<size_t>(std::min(doubled, entry.announcedSize())));
        }
        out.append(reinterpret_cast<const char*>(chunk.data()), static_cast<size_t>(got));
    }
    if (entry.finish() && got == 0) return true;
    std::string().swap(out);
    return false;
}
