// Texture files load in their gzip and ccz forms exactly when they load
// plain, with the same levels: a wrapped file's content is inflated only as
// far as its header reads, and what lies after is ignored in every form.
// Given plain bytes (not themselves in a wrapper), this wraps them both ways
// and stops the program where a form parses otherwise than the plain bytes.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CCTextureFileData.h"

namespace fuzz_texture {

typedef std::vector<unsigned char> Bytes;

inline bool isWrapped(const Bytes& bytes) {
    return (bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B) ||
           (bytes.size() >= 4 && bytes[0] == 'C' && bytes[1] == 'C' && bytes[2] == 'Z' && bytes[3] == '!');
}

inline Bytes deflated(const Bytes& plain, int windowBits) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
    Bytes out(deflateBound(&stream, plain.size()) + 32);  // gzip's header and trailer beyond the bound's zlib ones
    stream.next_in = const_cast<Bytef*>(plain.data());
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) std::abort();
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

inline Bytes gzipForm(const Bytes& plain) { return deflated(plain, 15 + 16); }

inline Bytes cczForm(const Bytes& plain) {
    const uint32_t length = static_cast<uint32_t>(plain.size());
    Bytes out = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(length >> shift));
    const Bytes stream = deflated(plain, 15);
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

inline bool sameLevels(const cocos2d::CCTextureFileData& a, const cocos2d::CCTextureFileData& b) {
    if (a.bytes != b.bytes || a.levels.size() != b.levels.size() || a.format != b.format ||
        a.contentWidth != b.contentWidth || a.contentHeight != b.contentHeight) {
        return false;
    }
    for (size_t i = 0; i < a.levels.size(); ++i) {
        if (a.levels[i].offset != b.levels[i].offset || a.levels[i].length != b.levels[i].length) return false;
    }
    return true;
}

// `plainLoaded` and `plain` are what the plain bytes parsed to.
inline void checkWrappedFormsAgree(const Bytes& bytes, cocos2d::CCTextureFileKind kind, bool plainLoaded,
                                   const cocos2d::CCTextureFileData& plain) {
    if (isWrapped(bytes)) return;
    for (Bytes form : {gzipForm(bytes), cczForm(bytes)}) {
        cocos2d::CCTextureFileData parsed;
        std::string error;
        const bool loaded = cocos2d::ccParseTextureFile(&form, kind, &parsed, &error);
        if (loaded != plainLoaded || (loaded && !sameLevels(parsed, plain))) std::abort();
    }
}

}  // namespace fuzz_texture
