// See DownloadedBody.h. The archive reader takes the body through
// ArchiveBytes, a piece at a time, from memory or from the temporary through
// a small read-ahead window, so its many small reads of headers cost no
// system call each; an entry's bytes leave the inflater in pieces too, so
// neither is ever held whole. Only a file list's stored form is read into
// memory, for its parsing, once it is known whole and within the fixed
// bounds of a version file.
#include "DownloadedBody.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>

#include "ArchiveBytes.h"
#include "DownloadLimits.h"
#include "UnzipService.h"

namespace {

const char kEncryptionSign[] = "QVRYENCRYPTION";
const size_t kEncryptionSignLength = sizeof(kEncryptionSign) - 1;
const char kZipLocalHeader[] = "PK\x03\x04";
const size_t kZipLocalHeaderLength = sizeof(kZipLocalHeader) - 1;
// The piece in which a stored body is read back.
const size_t kReadBackBytes = 256 * 1024;
// The window a body on disk is read into for the archive reader.
const size_t kReadAheadBytes = 64 * 1024;

// What a writer has on disk, as an archive to read: small reads are served
// from a window read ahead, larger ones straight from the file.
class WrittenBytes : public ArchiveBytes {
 public:
    explicit WrittenBytes(const VerifiedFileWriter& writer) : m_writer(writer), m_window(kReadAheadBytes) {}
    unsigned long long size() const override { return m_writer.appendedBytes(); }
    long long readAt(unsigned long long offset, void* buffer, size_t count) const override {
        if (count >= m_window.size()) return m_writer.readAppended(offset, buffer, count);
        if (offset < m_windowStart || offset + count > m_windowStart + m_windowSize) {
            const long long got = m_writer.readAppended(offset, m_window.data(), m_window.size());
            if (got < 0) return got;
            m_windowStart = offset;
            m_windowSize = static_cast<size_t>(got);
        }
        const size_t from = static_cast<size_t>(offset - m_windowStart);
        const size_t taken = std::min(count, m_windowSize - std::min(from, m_windowSize));
        if (taken > 0) std::memcpy(buffer, m_window.data() + from, taken);
        return static_cast<long long>(taken);
    }

 private:
    const VerifiedFileWriter& m_writer;
    mutable std::vector<unsigned char> m_window;
    mutable unsigned long long m_windowStart = 0;
    mutable size_t m_windowSize = 0;
};

}  // namespace

DownloadedBody::DownloadedBody(const FileFetchOrder& order) : m_order(order) {}

void DownloadedBody::append(const void* bytes, size_t size) {
    if (m_head.size() < kEncryptionSignLength) {
        const size_t wanted = kEncryptionSignLength - m_head.size();
        m_head.append(static_cast<const char*>(bytes), size < wanted ? size : wanted);
    }
    if (m_body == nullptr && size <= kHeldBodyBytes - m_held.size()) {
        // Grown by doubling up to the bound, never past it.
        if (m_held.size() + size > m_held.capacity()) {
            m_held.reserve(std::min(kHeldBodyBytes, std::max(m_held.size() + size, 2 * m_held.capacity())));
        }
        const unsigned char* first = static_cast<const unsigned char*>(bytes);
        m_held.insert(m_held.end(), first, first + size);
        return;
    }
    if (m_body == nullptr) startWritingBody();
    m_appending->append(bytes, size);
}

// The body has outgrown what is held: it goes to disk from now on, what was
// held first.
void DownloadedBody::startWritingBody() {
    m_body.reset(new VerifiedFileWriter(m_order.saveFile, m_order.heldWorkingFolders.get()));
    m_appending.reset(new OverlappedAppend(*m_body));
    m_appending->append(m_held.data(), m_held.size());
    m_held = std::vector<unsigned char>();
}

bool DownloadedBody::isEncryptedResource() const {
    return m_head.size() == kEncryptionSignLength &&
           std::memcmp(m_head.data(), kEncryptionSign, kEncryptionSignLength) == 0;
}

bool DownloadedBody::beginsAsZipArchive() const {
    return m_head.size() >= kZipLocalHeaderLength &&
           std::memcmp(m_head.data(), kZipLocalHeader, kZipLocalHeaderLength) == 0;
}

void DownloadedBody::store(FileFetchResult& result) {
    if (m_appending != nullptr) m_appending->finish();
    if (isEncryptedResource() || !beginsAsZipArchive()) {
        storeAsItCame(result);
        return;
    }
    if (m_body == nullptr) {
        storeArchive(ArchiveBytesInMemory(m_held.data(), m_held.size()), result);
        return;
    }
    // A body on disk must be read back to find its stored form, which a
    // failed write does not allow: a full disk is not a refused MD5.
    if (m_body->failed()) {
        result.outcome = FileFetchOutcome::SaveFailed;
        return;
    }
    storeArchive(WrittenBytes(*m_body), result);
}

void DownloadedBody::storeArchive(const ArchiveBytes& archive, FileFetchResult& result) {
    VerifiedFileWriter entry(m_order.saveFile, m_order.heldWorkingFolders.get());
    const auto take = [&entry](const unsigned char* bytes, size_t size) { entry.append(bytes, size); };
    switch (streamFirstEntry(archive, storedFormLimit(m_order), take)) {
        case FirstEntry::Whole:
            finish(entry, result);
            return;
        case FirstEntry::PastTheLimit:
            // As a body past its bound: the same text and log line.
            result.outcome = FileFetchOutcome::TransferFailed;
            result.curlCode = CURLE_FILESIZE_EXCEEDED;
            result.curlError = curl_easy_strerror(CURLE_FILESIZE_EXCEEDED);
            return;
        case FirstEntry::NotWhole:
            break;
    }
    storeAsItCame(result);
}

void DownloadedBody::storeAsItCame(FileFetchResult& result) {
    if (m_body == nullptr) {
        VerifiedFileWriter body(m_order.saveFile, m_order.heldWorkingFolders.get());
        body.append(m_held.data(), m_held.size());
        finish(body, result);
    } else {
        finish(*m_body, result);
    }
}

// A file list's stored form, for its parsing, in a buffer of the size really
// on disk (within a version file's bounds), read back in pieces.
std::string DownloadedBody::readBack(const VerifiedFileWriter& file) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(file.appendedBytes()));
    std::vector<char> piece(kReadBackBytes);
    long long got;
    while ((got = file.readAppended(bytes.size(), piece.data(), piece.size())) > 0) {
        bytes.append(piece.data(), static_cast<size_t>(got));
    }
    return bytes;
}

void DownloadedBody::finish(VerifiedFileWriter& file, FileFetchResult& result) const {
    const std::string computed = file.finishMd5();
    if (!m_order.md5.empty() && computed != m_order.md5) {
        result.computedMd5 = computed;
        result.outcome = FileFetchOutcome::Md5Mismatch;
        return;
    }
    std::string list = m_order.isList ? readBack(file) : std::string();
    if (!file.commit()) {
        result.outcome = FileFetchOutcome::SaveFailed;
        return;
    }
    result.outcome = FileFetchOutcome::Stored;
    result.storedBody = std::move(list);
}
