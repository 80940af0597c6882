/*
 * Turns a download's expected MD5 and size into the fixed 36-byte record, reads such bytes back
 * with a length check, and compares the result with a new request.
 */
#include "DownloadResumeRecord.h"

#include <cstring>

std::string makeDownloadResumeRecord(const std::string& md5, uint32_t expectedSize) {
    std::string record(kDownloadResumeRecordSize, '\0');
    if (md5.size() == 32) record.replace(0, 32, md5);
    // The shifts fix the byte order whatever the host: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) record[32 + i] = static_cast<char>((expectedSize >> (8 * i)) & 0xFF);
    return record;
}

bool parseDownloadResumeRecord(const void* data, size_t size, DownloadResumeRecord& record) {
    if (data == nullptr || size != kDownloadResumeRecordSize) return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Text that fills all 32 bytes has no NUL, so the search is bounded.
    const void* nul = std::memchr(bytes, '\0', 32);
    const size_t md5Length = nul ? static_cast<size_t>(static_cast<const unsigned char*>(nul) - bytes) : 32;
    record.md5.assign(reinterpret_cast<const char*>(bytes), md5Length);
    record.expectedSize = 0;
    for (int i = 0; i < 4; ++i) record.expectedSize |= static_cast<uint32_t>(bytes[32 + i]) << (8 * i);
    return true;
}

bool downloadResumeRecordMatches(const DownloadResumeRecord& record, const std::string& md5,
                                 uint32_t expectedSize) {
    if (record.expectedSize != expectedSize) return false;
    return md5.empty() || record.md5 == md5;
}
