// A texture as a texture file (PVR, ETC) holds it: pixels already in a GL
// pixel layout, or compressed blocks the GL may take as they are, with every
// mipmap level the file has. Made on any thread by the file parsers (no GL
// there); turned into a GL texture on the main thread by CCTexture2D.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace cocos2d {

enum class CCTextureFileFormat {
    RGBA8888,
    BGRA8888,
    RGBA4444,
    RGBA5551,
    RGB565,
    RGB888,
    A8,
    I8,
    AI88,
    PVRTC2_RGB,
    PVRTC2_RGBA,
    PVRTC4_RGB,
    PVRTC4_RGBA,
    ETC1,
};

struct CCTextureFileLevel {
    size_t offset = 0;  // into CCTextureFileData::bytes
    size_t length = 0;
    unsigned width = 0;
    unsigned height = 0;
};

struct CCTextureFileData {
    CCTextureFileFormat format = CCTextureFileFormat::RGBA8888;
    // The picture's own size; the first level may be larger (ETC pads to
    // whole blocks), and the texture then shows only this part of it.
    unsigned contentWidth = 0;
    unsigned contentHeight = 0;
    bool premultiplied = false;
    std::vector<unsigned char> bytes;
    std::vector<CCTextureFileLevel> levels;  // largest first; never empty after a successful parse
};

// The readable name of a format, for log lines.
const char* ccTextureFileFormatName(CCTextureFileFormat format);

// Bytes of one level of w x h in the format (0 for a zero size), computed
// without overflow for any 32-bit sizes.
unsigned long long ccTextureFileLevelBytes(CCTextureFileFormat format, unsigned long long width,
                                           unsigned long long height);

// Bytes of a chain of `levelCount` levels from w x h down, each next one
// half as large (at least 1), as ccTextureFileTakeLevels lays them out.
unsigned long long ccTextureFileLevelsBytes(CCTextureFileFormat format, unsigned width, unsigned height,
                                            unsigned levelCount);

// Appends the levels that follow one another from `offset` of `data` (the
// largest w x h, each next one half as large, at least 1): false when the
// bytes there are fewer than the levels need.
bool ccTextureFileTakeLevels(const unsigned char* data, size_t length, size_t offset, unsigned width,
                             unsigned height, unsigned levelCount, CCTextureFileData* out);

// The kind of texture file a key names, by its extension searched anywhere
// in the lower-cased key (".pvr" before ".pkm"), as the texture cache picks
// its loader.
enum class CCTextureFileKind { None, PVR, ETC };
CCTextureFileKind ccTextureFileKindForKey(const std::string& key);

// Unwraps the ".ccz" and gzip forms of a file's bytes and parses them as
// the kind says; on failure `error` holds why.
bool ccParseTextureFile(std::vector<unsigned char>* bytes, CCTextureFileKind kind, CCTextureFileData* out,
                        std::string* error);

// Reads the file through CCFileUtils (so decrypted and inflated as every
// resource), unwraps the ".ccz" and gzip forms, and parses it as the kind
// says. On failure `error` holds why, for a log line naming the file.
bool ccLoadTextureFile(const std::string& fullPath, CCTextureFileKind kind, CCTextureFileData* out,
                       std::string* error);

}  // namespace cocos2d
