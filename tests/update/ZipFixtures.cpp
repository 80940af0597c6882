// See ZipFixtures.h.
#include "ZipFixtures.h"

#include <zip.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "TestFiles.h"

namespace {

// Writes one entry from `produce`, which fills the buffer and answers how
// many bytes it wrote (0: the entry is done).
bool writeArchive(const std::string& path, const std::string& entryName,
                  const std::function<size_t(std::vector<char>&)>& produce) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    zip_fileinfo info{};
    // Level 1 favours speed over size, and the last argument turns on zip64, which an entry of 4
    // GiB or more needs.
    bool ok = zipOpenNewFileInZip64(zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1,
                                    1) == ZIP_OK;
    std::vector<char> buffer(1 << 20);
    // A failed write clears ok, which ends the loop before produce is called again.
    for (size_t n; ok && (n = produce(buffer)) > 0;)
        ok = zipWriteInFileInZip(zip, buffer.data(), static_cast<unsigned>(n)) == ZIP_OK;
    // The close stands before "&& ok" so that it runs even after a failed write; the same order
    // below releases the archive handle.
    ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace

bool writeZerosArchive(const std::string& path, const std::string& entryName, unsigned long long size) {
    unsigned long long left = size;
    return writeArchive(path, entryName, [&left](std::vector<char>& buffer) {
        // With 1 MiB pieces, a size of 2.5 MiB gives 1, 1 and 0.5 MiB, then 0, which ends the
        // entry.
        const size_t n = static_cast<size_t>(std::min<unsigned long long>(left, buffer.size()));
        std::fill(buffer.begin(), buffer.begin() + static_cast<long>(n), 0);
        left -= n;
        return n;
    });
}

bool writeBytesArchive(const std::string& path, const std::string& entryName, const std::string& bytes) {
    bool once = true;
    return writeArchive(path, entryName, [&](std::vector<char>& buffer) {
        if (!once) return size_t{0};
        once = false;
        // assign resizes the buffer, so bytes longer than 1 MiB still go out in one piece; empty
        // bytes give an empty entry.
        buffer.assign(bytes.begin(), bytes.end());
        return bytes.size();
    });
}

// Only the size fields change: the deflated data and its CRC still describe the real bytes.
bool writeClaimingArchive(const std::string& path, const std::string& entryName, const std::string& bytes,
                          uint32_t claimedBytes) {
    if (!writeBytesArchive(path, entryName, bytes)) return false;
    std::string archive = readWholeFile(path);
    // The uncompressed size, little-endian: offset 22 of the local header, 24
    // of the central directory's.
    for (const std::string& signature : {std::string("PK\x03\x04"), std::string("PK\x01\x02")}) {
        const size_t header = archive.find(signature);
        if (header == std::string::npos) return false;
        // The signature's third byte tells the headers apart: 3 is local, 1 central.
        const size_t field = header + (signature[2] == 3 ? 22 : 24);
        // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i) archive[field + i] = static_cast<char>((claimedBytes >> (8 * i)) & 0xFF);
    }
    writeWholeFile(path, archive);
    return true;
}
