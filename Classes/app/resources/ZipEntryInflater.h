// Inflating one open archive entry a chunk at a time. The sizes in an entry's
// header are only claims: memory must follow the bytes that really come out,
// never the size an archive announces, and an entry that ends short of its
// announced size is as broken as one whose CRC is wrong (minizip checks the
// CRC only when the announced size was reached).
#pragma once

#include <unzip.h>

#include <cstddef>
#include <string>

// The largest entry any archive path accepts: an entry's size is carried as
// an unsigned 32-bit number once it leaves the archive.
constexpr unsigned long long kLargestZipEntryBytes = 0xFFFFFFFFULL;

// The piece of an entry inflated at a time; everything that holds entry data
// in memory works in pieces of this size.
constexpr size_t kZipChunkBytes = 256 * 1024;

class ZipEntryInflater {
 public:
    // The entry must be open (unzOpenCurrentFile); its announced size is read
    // here. An announced size above kLargestZipEntryBytes fails at once.
    explicit ZipEntryInflater(unzFile zip);

    // Inflates up to `capacity` bytes into `buffer`. Answers how many came,
    // 0 at the end of the entry, -1 when the entry is broken (a read error or
    // more bytes than announced); after -1 the entry is failed for good.
    long long next(unsigned char* buffer, size_t capacity);

    // After next() answered 0: true when exactly the announced size came out
    // and the CRC matched. Closes the entry either way.
    bool finish();

    unsigned long long announcedSize() const { return m_announced; }

 private:
    unzFile m_zip;
    unsigned long long m_announced = 0;
    unsigned long long m_produced = 0;
    bool m_failed = false;
};

// Inflates the open entry whole into `out`, which grows only with the bytes
// that really arrive (never beyond the announced size). False, with `out`
// emptied, for a broken entry (see ZipEntryInflater). Closes the entry.
bool readOpenEntryWhole(unzFile zip, std::string& out);
