// The two compressed forms texture files come in, made at run time from a
// file's plain bytes: gzip (".gz") and ccz (".ccz": "CCZ!", zlib, version 2,
// the inflated length, then one zlib stream). A tail of zero bytes may
// follow the plain bytes; it is deflated a piece at a time, so a content of
// hundreds of megabytes is never held, only its few compressed bytes (runs
// of one byte, as zlib's run-length strategy codes them, take about a
// thousandth of their length).
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

enum class TextureWrapper { GZip, CCZ };

inline const char* textureWrapperSuffix(TextureWrapper wrapper) {
    return wrapper == TextureWrapper::GZip ? ".gz" : ".ccz";
}

inline std::string wrappedTextureForm(const std::string& plain, TextureWrapper wrapper, size_t zeroTail = 0) {
    const bool ccz = wrapper == TextureWrapper::CCZ;
    std::string out;
    if (ccz) {
        const unsigned long long whole = plain.size() + zeroTail;
        if (whole > 0xFFFFFFFFull) throw std::length_error("a ccz length has 32 bits");
        out.assign("CCZ!\0\0\0\2\0\0\0\0", 12);
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(whole >> shift));
    }
    z_stream stream{};
    const int strategy = zeroTail > 0 ? Z_RLE : Z_DEFAULT_STRATEGY;
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, ccz ? 15 : 15 + 16, 9, strategy) != Z_OK) {
        throw std::runtime_error("cannot start zlib");
    }
    std::vector<char> piece(1 << 16);
    auto deflatePart = [&](const char* input, size_t length, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input));
        stream.avail_in = static_cast<uInt>(length);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(piece.data());
            stream.avail_out = static_cast<uInt>(piece.size());
            deflate(&stream, flush);
            out.append(piece.data(), piece.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    deflatePart(plain.data(), plain.size(), Z_NO_FLUSH);
    const std::vector<char> zeros(1 << 20);
    for (size_t left = zeroTail; left > 0; left -= std::min(left, zeros.size())) {
        deflatePart(zeros.data(), std::min(left, zeros.size()), Z_NO_FLUSH);
    }
    deflatePart(zeros.data(), 0, Z_FINISH);
    deflateEnd(&stream);
    return out;
}
