// A download's body written to disk as it arrives, never held whole: its
// bytes go to a temporary beside the order's save file with their MD5
// computed on the way (VerifiedFileWriter.h), on a thread of their own while
// the next bytes arrive (OverlappedAppend.h), so memory stays a small
// constant whatever the file's size, its listed size or the length a server
// announces. Once the transfer has ended well the stored form is settled:
// an encrypted resource (it begins with the "QVRYENCRYPTION" sign) is stored
// as it came; else, when the bytes are a zip archive with a whole first
// entry, that entry is inflated from the bytes on disk, read back in pieces,
// into a second temporary whose MD5 then counts; else the body itself is
// stored. Only a stored form with the listed MD5 (or none listed) is put in
// place. An entry that announces more than the file list allows is left
// before any byte of it is inflated (none yields more than it announces),
// and the download fails as one past its bound does.
#pragma once

#include <cstddef>
#include <string>

#include "FileFetchPool.h"
#include "OverlappedAppend.h"
#include "UnzipService.h"
#include "VerifiedFileWriter.h"

class DownloadedBody {
 public:
    // Creates the temporary (and the save file's folders).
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
    FirstEntry inflateFirstEntryInto(VerifiedFileWriter& entry) const;
    static std::string readBack(const VerifiedFileWriter& file);
    void finish(VerifiedFileWriter& file, FileFetchResult& result) const;

    FileFetchOrder m_order;
    VerifiedFileWriter m_body;
    OverlappedAppend m_appending;  // into m_body
    std::string m_head;  // the first bytes, enough for the encryption sign
};
