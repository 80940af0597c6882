// A download's body, never held whole past a fixed small bound: a body of up
// to kHeldBodyBytes stays in memory until it has all arrived, a larger one
// goes to a temporary beside the order's save file as it arrives, with its
// MD5 computed on the way (VerifiedFileWriter.h), on a thread of its own
// while the next bytes arrive (OverlappedAppend.h), so memory stays a small
// constant whatever the file's size, its listed size or the length a server
// announces. The body's kind is known from its first bytes: an encrypted
// resource (it begins with the "QVRYENCRYPTION" sign) and anything that does
// not begin as a zip archive does (a local file header, "PK\3\4") is stored
// as it came; an archive with a whole first entry has that entry inflated
// into the temporary whose MD5 then counts, from memory for a held body and
// from the bytes on disk, read back in pieces, for a larger one; an archive
// without one is stored as it came. Only a stored form with the listed MD5
// (or none listed) is put in place. An entry that announces more than the
// file list allows is left before any byte of it is inflated (none yields
// more than it announces), and the download fails as one past its bound
// does.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "FileFetchPool.h"
#include "OverlappedAppend.h"
#include "UnzipService.h"
#include "VerifiedFileWriter.h"

class ArchiveBytes;

class DownloadedBody {
 public:
    // The most of a body kept in memory until it has all arrived.
    static constexpr size_t kHeldBodyBytes = 512 * 1024;

    explicit DownloadedBody(const FileFetchOrder& order);
    DownloadedBody(const DownloadedBody&) = delete;
    DownloadedBody& operator=(const DownloadedBody&) = delete;

    // The next bytes of the body, as they arrive.
    void append(const void* bytes, size_t size);

    // After the whole body has arrived with status 200: puts its stored form
    // in place and sets the result's outcome (Stored; Md5Mismatch with the
    // computed MD5; SaveFailed; TransferFailed, as "Maximum file size
    // exceeded", for an entry past its bound) and, for a file list, its
    // stored body. A body never stored leaves nothing behind.
    void store(FileFetchResult& result);

 private:
    bool isEncryptedResource() const;
    bool beginsAsZipArchive() const;
    void startWritingBody();
    void storeArchive(const ArchiveBytes& archive, FileFetchResult& result);
    void storeAsItCame(FileFetchResult& result);
    static std::string readBack(const VerifiedFileWriter& file);
    void finish(VerifiedFileWriter& file, FileFetchResult& result) const;

    FileFetchOrder m_order;
    std::string m_head;  // the first bytes, enough to tell the body's kind
    std::vector<unsigned char> m_held;  // the whole body while it is small
    std::unique_ptr<VerifiedFileWriter> m_body;      // once it is not
    std::unique_ptr<OverlappedAppend> m_appending;  // into m_body
};
