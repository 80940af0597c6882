// InflateWithHint; see InflateWithHint.h.
#include "InflateWithHint.h"

#include <zlib.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

// Runs zlib over the input in one loop, growing the output until the stream ends, then passes the
// buffer to the caller. A valid stream of no bytes also answers 0, but with a non-null output,
// which tells it from a failure.
size_t inflateWithHint(const unsigned char* input, size_t length, unsigned char** output, size_t sizeHint) {
    *output = nullptr;
    if (!input || length == 0 || length > UINT_MAX) return 0;
    z_stream stream = {};
    // 15 window bits, plus 32: accept a zlib or a gzip header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return 0;
    // Doubling zero would never grow, so a missing hint starts at one byte.
    size_t capacity = sizeHint ? sizeHint : 1;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    stream.next_in = const_cast<unsigned char*>(input);
    stream.avail_in = static_cast<uInt>(length);
    size_t produced = 0;
    int status = Z_OK;
    while (buffer && status == Z_OK) {
        if (produced == capacity) {
            // A hint of 100 grows to 200, then 400. A failed realloc leaves the old buffer valid,
            // to be freed below.
            unsigned char* grown = capacity <= SIZE_MAX / 2 ? static_cast<unsigned char*>(std::realloc(buffer, capacity * 2))
                                                            : nullptr;
            if (!grown) break;
            buffer = grown;
            capacity *= 2;
        }
        const size_t room = capacity - produced;
        stream.next_out = buffer + produced;
        stream.avail_out = static_cast<uInt>(room < UINT_MAX ? room : UINT_MAX);
        const uInt before = stream.avail_out;
        status = inflate(&stream, Z_NO_FLUSH);
        produced += before - stream.avail_out;
        if (status == Z_BUF_ERROR && stream.avail_out > 0) break;  // input ended before the stream did
        if (status == Z_BUF_ERROR) status = Z_OK;                  // only the output was full
    }
    inflateEnd(&stream);
    // A failed allocation leaves status at Z_OK, so it is caught here too.
    if (status != Z_STREAM_END) {
        std::free(buffer);
        return 0;
    }
    *output = buffer;
    return produced;
}
