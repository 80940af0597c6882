// See DescriptorWrite.h.
#include "DescriptorWrite.h"

#include <unistd.h>

#include <cerrno>

bool writeAllToDescriptor(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        // After a partial write both values move on: if 4 of 10 bytes went out, the next call
        // offers the remaining 6.
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}
