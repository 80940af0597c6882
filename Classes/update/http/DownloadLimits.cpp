// See DownloadLimits.h.
#include "DownloadLimits.h"

#include "FileFetchPool.h"

unsigned long long storedFormLimit(const FileFetchOrder& order) {
    if (order.isList) return kVersionFileMaxBytes;
    return order.listedSize > 0 ? static_cast<unsigned long long>(order.listedSize) : 0;
}

unsigned long long downloadLimit(const FileFetchOrder& order) {
    const unsigned long long stored = storedFormLimit(order);
    return stored + stored / kArchiveOverheadDivisor + kArchiveOverheadBytes;
}
