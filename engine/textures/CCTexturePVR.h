// The PVR texture container, versions 2 and 3 (little-endian headers of 52
// bytes), holding uncompressed pixels in the layouts the texture class
// takes or PVRTC 2/4 bpp blocks, with its mipmap levels. Only a plain 2D
// texture is taken: one surface, one face, depth 1. The bytes come from
// outside: every length is checked against the bytes there are.
#pragma once

#include <cstddef>
#include <string>

#include "CCTextureFileData.h"

namespace cocos2d {

// Parses a whole (already unwrapped) PVR file; false with the reason in
// `error` when it is not one this program takes.
bool ccParsePVRData(const unsigned char* data, size_t length, CCTextureFileData* out, std::string* error);

// The bytes of a PVR file's header, all a wrapped file's content needs to
// have inflated for ccPVRFileLength.
const size_t kCCPVRHeaderBytes = 52;

// How much of a file ccParsePVRData reads, by its header (the file's first
// `headLength` bytes, at least kCCPVRHeaderBytes): the header with version
// 3's metadata, then version 2's stated data length or version 3's levels.
// Bytes after that are ignored. False with the reason in `error` when the
// header alone already shows a file this program does not take.
bool ccPVRFileLength(const unsigned char* head, size_t headLength, unsigned long long* length, std::string* error);

}  // namespace cocos2d
