// The two compressed wrappers texture files come in: ".ccz" (a 16-byte
// big-endian header "CCZ!", compression type 0 for zlib, version, a reserved
// word and the inflated length, then one zlib stream) and gzip (".gz").
// Both inflate with zlib into a buffer of bounded size, so a hostile length
// or a stream that inflates without end cannot take all memory.
#pragma once

#include <string>
#include <vector>

namespace cocos2d {

// Largest inflated texture file taken: the largest picture the decoders
// accept at 4 bytes a pixel, with room for its mipmaps.
const size_t kCCMaxInflatedTextureBytes = 384u * 1024 * 1024;

// Replaces bytes in the ccz or gzip form (recognised by their magic) by
// their inflated content; other bytes are left as they are. False, with the
// reason in `error`, when a wrapper is damaged or inflates beyond the bound.
bool ccUnwrapCompressedTexture(std::vector<unsigned char>* bytes, std::string* error);

// The parts on their own: each takes the whole wrapped file.
bool ccInflateCCZBuffer(const unsigned char* data, size_t length, std::vector<unsigned char>* out,
                        std::string* error);
bool ccInflateGZipBuffer(const unsigned char* data, size_t length, std::vector<unsigned char>* out,
                         std::string* error);

}  // namespace cocos2d
