// ETC textures in the ".pkm" container: a 16-byte big-endian header ("PKM ",
// version "10", data type 0 for ETC1 without mipmaps, the width and height
// padded to whole 4x4 blocks, the picture's real width and height), then
// the ETC1 blocks of the padded size, rows of blocks top first. The bytes
// come from outside: every length is checked against the bytes there are.
#pragma once

#include <cstddef>
#include <string>

#include "CCTextureFileData.h"
#include "ZipUtils.h"

namespace cocos2d {

// Parses a whole (already unwrapped) PKM file into one ETC1 level of the
// padded size, with the real size as the content size. Bytes after the
// blocks are ignored.
bool ccParsePKMData(const unsigned char* data, size_t length, CCTextureFileData* out, std::string* error);

// The bytes of a PKM header, all a wrapped file's content needs to have
// inflated for ccPKMFileExtent.
const size_t kCCPKMHeaderBytes = 16;

// How much of a file ccParsePKMData reads, by its header (the file's first
// `headLength` bytes, at least kCCPKMHeaderBytes): the header, then the
// blocks of the padded size, all of it read. False with the reason in
// `error` when the header alone already shows a file this program does not
// take.
bool ccPKMFileExtent(const unsigned char* head, size_t headLength, CCContentExtent* extent, std::string* error);

}  // namespace cocos2d
