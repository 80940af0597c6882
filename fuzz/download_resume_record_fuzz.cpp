// links: net
// The ".info" side file a resumed download reads back from disk: parsed as
// the worker parses it, matched against a download with and without an MD5,
// and a record with a whole MD5 must write back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DownloadResumeRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DownloadResumeRecord record;
    if (!parseDownloadResumeRecord(data, size, record)) return 0;
    if (record.md5.size() > 32) std::abort();
    downloadResumeRecordMatches(record, "", record.expectedSize);
    downloadResumeRecordMatches(record, std::string(32, 'a'), 0);
    if (record.md5.size() == 32 &&
        makeDownloadResumeRecord(record.md5, record.expectedSize) != std::string(reinterpret_cast<const char*>(data), size)) {
        std::abort();
    }
    return 0;
}
