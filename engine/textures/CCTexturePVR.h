// The PVR texture container, versions 2 and 3 (little-endian headers of 52
// bytes), holding uncompressed pixels in the layouts the texture class
// takes or PVRTC 2/4 bpp blocks, with its mipmap levels. Only a plain 2D
// texture is taken: one surface, one face, depth 1. The bytes come from
// outside: every length is checked against the bytes there are.
#pragma once

#include <cstddef>
#include <string>

#include "CCTextureFileData.h"
#include "ZipUtils.h"

namespace cocos2d {

// Parses a whole (already unwrapped) PVR file of `length` bytes, of which
// the first `held` are at `data`: a plain file holds all of them, a wrapped
// one what ccPVRFileExtent says is read. False with the reason in `error`
// when it is not one this program takes.
bool ccParsePVRData(const unsigned char* data, size_t held, size_t length, CCTextureFileData* out,
                    std::string* error);

// The bytes of a PVR file's header, all a wrapped file's content needs to
// have inflated for ccPVRFileExtent.
const size_t kCCPVRHeaderBytes = 52;

// How much of a file ccParsePVRData takes, by its header (the file's first
// `headLength` bytes, at least kCCPVRHeaderBytes): the header with version
// 3's metadata, then version 2's stated data length or version 3's levels;
// bytes after that are ignored. Of it, the header and the levels are read;
// version 2 data past the levels must only be there. False with the reason
// in `error` when the header alone already shows a file this program does
// not take.
bool ccPVRFileExtent(const unsigned char* head, size_t headLength, CCContentExtent* extent, std::string* error);

}  // namespace cocos2d
