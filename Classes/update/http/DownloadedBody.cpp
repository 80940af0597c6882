// See DownloadedBody.h. The archive reader takes the body back from the
// temporary through ArchiveBytes, a piece at a time; an entry's bytes leave
// the inflater in pieces too, so neither is ever held whole. Only a file
// list's stored form is read into memory, for its parsing, once it is known
// whole and within the fixed bounds of a version file.
#include "DownloadedBody.h"

#include <curl/curl.h>

#include <cstring>
#include <vector>

#include "ArchiveBytes.h"
#include "DownloadLimits.h"
#include "UnzipService.h"

namespace {

const char kEncryptionSign[] = "QVRYENCRYPTION";
const size_t kEncryptionSignLength = sizeof(kEncryptionSign) - 1;
// The piece in which a stored body is read back.
const size_t kReadBackBytes = 256 * 1024;

// What a writer has on disk so far, as an archive to read.
class WrittenBytes : public ArchiveBytes {
 public:
    explicit WrittenBytes(const VerifiedFileWriter& writer) : m_writer(writer) {}
    unsigned long long size() const override { return m_writer.appendedBytes(); }
    long long readAt(unsigned long long offset, void* buffer, size_t count) const override {
        return m_writer.readAppended(offset, buffer, count);
    }

 private:
    const VerifiedFileWriter& m_writer;
};

}  // namespace

DownloadedBody::DownloadedBody(const FileFetchOrder& order)
    : m_order(order), m_body(order.saveFile), m_appending(m_body) {}

void DownloadedBody::append(const void* bytes, size_t size) {
    if (m_head.size() < kEncryptionSignLength) {
        const size_t wanted = kEncryptionSignLength - m_head.size();
        m_head.append(static_cast<const char*>(bytes), size < wanted ? size : wanted);
    }
    m_appending.append(bytes, size);
}

bool DownloadedBody::isEncryptedResource() const {
    return m_head.size() == kEncryptionSignLength &&
           std::memcmp(m_head.data(), kEncryptionSign, kEncryptionSignLength) == 0;
}

void DownloadedBody::store(FileFetchResult& result) {
    m_appending.finish();
    if (isEncryptedResource()) {
        finish(m_body, result);
        return;
    }
    // Anything else must be read back to find its stored form, which a
    // failed write does not allow: a full disk is not a refused MD5.
    if (m_body.failed()) {
        result.outcome = FileFetchOutcome::SaveFailed;
        return;
    }
    VerifiedFileWriter entry(m_order.saveFile);
    switch (inflateFirstEntryInto(entry)) {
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
            finish(m_body, result);  // the body itself is the stored form
            return;
    }
}

FirstEntry DownloadedBody::inflateFirstEntryInto(VerifiedFileWriter& entry) const {
    const auto take = [&entry](const unsigned char* bytes, size_t size) { entry.append(bytes, size); };
    return streamFirstEntry(WrittenBytes(m_body), storedFormLimit(m_order), take);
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
