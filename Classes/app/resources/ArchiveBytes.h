// The bytes of a zip archive as its reader takes them: a piece at a time, at
// any offset, so an archive need not be held in memory to be read. A buffer
// in memory is one source; a file still being written (a download on its way
// to disk) is another.
#pragma once

#include <cstddef>

class ArchiveBytes {
 public:
    virtual ~ArchiveBytes() = default;
    // How many bytes the archive has.
    virtual unsigned long long size() const = 0;
    // Copies up to `count` bytes from `offset` into `buffer`: answers how
    // many came (0 at or past the end), -1 when they cannot be read.
    virtual long long readAt(unsigned long long offset, void* buffer, size_t count) const = 0;
};

// An archive held in memory by its caller, who keeps it alive while read.
class ArchiveBytesInMemory : public ArchiveBytes {
 public:
    ArchiveBytesInMemory(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}
    unsigned long long size() const override { return m_size; }
    long long readAt(unsigned long long offset, void* buffer, size_t count) const override;

 private:
    const unsigned char* m_data;
    size_t m_size;
};
