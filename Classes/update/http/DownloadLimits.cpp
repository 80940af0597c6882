// See DownloadLimits.h.
#include "DownloadLimits.h"

#include <cstdint>

#include "FileFetchPool.h"

unsigned long long storedFormLimit(const FileFetchOrder& order) {
    if (order.isList) return kVersionFileMaxBytes;
    // A size the list does not state (a field of another type reads as 0)
    // bounds the file no tighter than the largest size a list can state, so
    // such a file still stands or falls by its MD5 alone, as it always did.
    if (order.listedSize <= 0) return INT32_MAX;
    return static_cast<unsigned long long>(order.listedSize);
}

unsigned long long downloadLimit(const FileFetchOrder& order) {
    const unsigned long long stored = storedFormLimit(order);
    return stored + stored / kArchiveOverheadDivisor + kArchiveOverheadBytes;
}
