// The two compressed wrappers texture files come in: ".ccz" (a 16-byte
// big-endian header "CCZ!", compression type 0 for zlib, version, a reserved
// word and the inflated length, then one zlib stream) and gzip (".gz").
// Both inflate with zlib into a buffer of bounded size, so a hostile length
// or a stream that inflates without end cannot take all memory. A texture's
// own header states how far its file goes; the content's first bytes are
// inflated on their own so that this length, not the largest file there
// could be, bounds the rest. Content past that length is not inflated at
// all: the texture readers ignore bytes after what the header gives, so a
// wrapped file loads exactly when its plain form does. Bytes a reader only
// needs to be there (a version 2 PVR file's data after its levels) are
// inflated and counted but not kept, so memory follows what is read and not
// what a header claims.
#pragma once

#include <string>
#include <vector>

namespace cocos2d {

// Largest inflated texture file taken: the largest picture the decoders
// accept at 4 bytes a pixel, with room for its mipmaps.
const size_t kCCMaxInflatedTextureBytes = 384u * 1024 * 1024;

// How much of a content its reader takes: `length` bytes, what comes after
// being ignored, of which it looks at the first `read` (at most `length`);
// the bytes between must be there but are not held.
struct CCContentExtent {
    unsigned long long length;
    unsigned long long read;
};

// What the start of a file's content says of its extent: given the first
// `headBytes` inflated bytes, `extentOf` sets the extent its reader takes
// (`read` at least `headBytes`), or fails with the reason in `error`. A
// content shorter than `headBytes` is not asked about: it is whole already.
struct CCContentLengthRule {
    size_t headBytes;
    bool (*extentOf)(const unsigned char* head, size_t headLength, CCContentExtent* extent, std::string* error);
};

// Replaces bytes in the ccz or gzip form (recognised by their magic) by
// their inflated content; other bytes are left as they are. With a rule,
// the content ends at the length the rule finds in its head (or sooner, when
// the stream does), only the part its reader reads is kept, and a head
// giving more than kCCMaxInflatedTextureBytes is refused; without one, a
// content beyond kCCMaxInflatedTextureBytes is. `contentLength` is set to
// the content's length, kept or not (the bytes' own length when they are
// not wrapped). False, with the reason in `error`, when a wrapper is damaged
// or refused.
bool ccUnwrapCompressedTexture(std::vector<unsigned char>* bytes, const CCContentLengthRule* rule,
                               size_t* contentLength, std::string* error);

// The parts on their own: each takes the whole wrapped file, and sets
// `contentLength` as ccUnwrapCompressedTexture does.
bool ccInflateCCZBuffer(const unsigned char* data, size_t length, std::vector<unsigned char>* out,
                        size_t* contentLength, std::string* error, const CCContentLengthRule* rule = nullptr);
bool ccInflateGZipBuffer(const unsigned char* data, size_t length, std::vector<unsigned char>* out,
                         size_t* contentLength, std::string* error, const CCContentLengthRule* rule = nullptr);

}  // namespace cocos2d
