// The ".info" side file that lets a download resume: 32 bytes of expected
// MD5 text (NUL-padded when the download has none) and the expected size as
// a little-endian u32. Kept apart from the worker so the bytes read back from
// disk, which anything may have written, go through one small parser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct DownloadResumeRecord {
    std::string md5;  // up to 32 characters, the text before the first NUL
    uint32_t expectedSize = 0;
};

constexpr size_t kDownloadResumeRecordSize = 36;

// The 36 bytes written for a download; an MD5 that is not 32 characters long
// is recorded as none.
std::string makeDownloadResumeRecord(const std::string& md5, uint32_t expectedSize);

// False unless the bytes are exactly one record.
bool parseDownloadResumeRecord(const void* data, size_t size, DownloadResumeRecord& record);

// Whether a record read back still describes the download asked for: the same
// size, and the same MD5 when the download names one.
bool downloadResumeRecordMatches(const DownloadResumeRecord& record, const std::string& md5,
                                 uint32_t expectedSize);
