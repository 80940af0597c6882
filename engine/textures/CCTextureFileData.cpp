// Level sizes of texture file formats, and reading a texture file from the
// resource chain down to its parsed levels.
#include "CCTextureFileData.h"

#include <algorithm>
#include <cctype>

#include "CCFileUtils.h"
#include "CCTextureETC.h"
#include "CCTexturePVR.h"
#include "ZipUtils.h"

namespace cocos2d {

// Gives each texture file format its name and byte counts, cuts a run of bytes into mipmap levels,
// and takes a file from its path to parsed levels. ccLoadTextureFile reads the bytes and hands
// them to ccParseTextureFile, which unwraps them and picks the PVR or PKM parser by kind. The PVR
// parser comes back to ccTextureFileTakeLevels, which needs out->format set beforehand. Both level
// walks use ccTextureFileLevelBytes and the same halving, so a length worked out from a header
// matches the levels cut later.
const char* ccTextureFileFormatName(CCTextureFileFormat format) {
    switch (format) {
        case CCTextureFileFormat::RGBA8888: return "RGBA8888";
        case CCTextureFileFormat::BGRA8888: return "BGRA8888";
        case CCTextureFileFormat::RGBA4444: return "RGBA4444";
        case CCTextureFileFormat::RGBA5551: return "RGBA5551";
        case CCTextureFileFormat::RGB565: return "RGB565";
        case CCTextureFileFormat::RGB888: return "RGB888";
        case CCTextureFileFormat::A8: return "A8";
        case CCTextureFileFormat::I8: return "I8";
        case CCTextureFileFormat::AI88: return "AI88";
        case CCTextureFileFormat::PVRTC2_RGB: return "PVRTC 2bpp RGB";
        case CCTextureFileFormat::PVRTC2_RGBA: return "PVRTC 2bpp RGBA";
        case CCTextureFileFormat::PVRTC4_RGB: return "PVRTC 4bpp RGB";
        case CCTextureFileFormat::PVRTC4_RGBA: return "PVRTC 4bpp RGBA";
        case CCTextureFileFormat::ETC1: return "ETC1";
    }
    return "unknown";
}

unsigned long long ccTextureFileLevelBytes(CCTextureFileFormat format, unsigned long long width,
                                           unsigned long long height) {
    // Without this the PVRTC minimums would give an empty level 32 bytes; ccTextureFileTakeLevels
    // relies on 0 to refuse it.
    if (width == 0 || height == 0) return 0;
    switch (format) {
        case CCTextureFileFormat::RGBA8888:
        case CCTextureFileFormat::BGRA8888: return width * height * 4;
        case CCTextureFileFormat::RGB888: return width * height * 3;
        case CCTextureFileFormat::RGBA4444:
        case CCTextureFileFormat::RGBA5551:
        case CCTextureFileFormat::RGB565:
        case CCTextureFileFormat::AI88: return width * height * 2;
        case CCTextureFileFormat::A8:
        case CCTextureFileFormat::I8: return width * height;
        // PVRTC blocks are 8x4 (2 bpp) or 4x4 (4 bpp) pixels of 8 bytes, and
        // a level is never smaller than 2 x 2 blocks.
        case CCTextureFileFormat::PVRTC2_RGB:
        case CCTextureFileFormat::PVRTC2_RGBA:
            // Two bits a pixel, so a quarter byte each: a 4x4 level counts as 16x8 and takes 32
            // bytes, four blocks.
            return std::max(width, 16ULL) * std::max(height, 8ULL) / 4;
        case CCTextureFileFormat::PVRTC4_RGB:
        case CCTextureFileFormat::PVRTC4_RGBA:
            return std::max(width, 8ULL) * std::max(height, 8ULL) / 2;
        // Sides round up to whole blocks of 8 bytes: 5x5 takes 2x2 blocks, 32 bytes, and a 1x1
        // level still takes 8.
        case CCTextureFileFormat::ETC1: return ((width + 3) / 4) * ((height + 3) / 4) * 8;
    }
    return 0;
}

namespace {

// Halving rounds down and stops at 1, so a long side goes on shrinking beside a finished one: 8x2,
// 4x1, 2x1, 1x1.
unsigned nextLevelSide(unsigned side) { return std::max(1u, side / 2); }

}  // namespace

// RGBA8888 at 4x4 with three levels gives 64 + 16 + 4 = 84 bytes.
unsigned long long ccTextureFileLevelsBytes(CCTextureFileFormat format, unsigned width, unsigned height,
                                            unsigned levelCount) {
    unsigned long long total = 0;
    for (unsigned i = 0; i < levelCount; ++i) {
        total += ccTextureFileLevelBytes(format, width, height);
        width = nextLevelSide(width);
        height = nextLevelSide(height);
    }
    return total;
}

// Levels are collected locally and `out` is written only once all of them fit, so a failure leaves
// its bytes and levels as they were.
bool ccTextureFileTakeLevels(const unsigned char* data, size_t length, size_t offset, unsigned width,
                             unsigned height, unsigned levelCount, CCTextureFileData* out) {
    if (offset > length) return false;
    unsigned long long position = offset;
    unsigned w = width;
    unsigned h = height;
    std::vector<CCTextureFileLevel> levels;
    for (unsigned i = 0; i < levelCount; ++i) {
        const unsigned long long bytes = ccTextureFileLevelBytes(out->format, w, h);
        // `position` never passes `length`, so the subtraction cannot wrap; comparing with the
        // remainder also avoids a sum that could overflow.
        if (bytes == 0 || bytes > length - position) return false;
        CCTextureFileLevel level;
        // Relative to the first level, because the copy below leaves out everything before
        // `offset`.
        level.offset = static_cast<size_t>(position - offset);
        level.length = static_cast<size_t>(bytes);
        level.width = w;
        level.height = h;
        levels.push_back(level);
        position += bytes;
        w = nextLevelSide(w);
        h = nextLevelSide(h);
    }
    out->bytes.assign(data + offset, data + position);
    out->levels = std::move(levels);
    return true;
}

CCTextureFileKind ccTextureFileKindForKey(const std::string& key) {
    std::string lower(key);
    // Taking unsigned char matters: std::tolower is undefined for the negative values that
    // non-ASCII bytes have where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Searching anywhere lets a wrapped name such as "hero.pvr.ccz" count as PVR.
    if (lower.find(".pvr") != std::string::npos) return CCTextureFileKind::PVR;
    if (lower.find(".pkm") != std::string::npos) return CCTextureFileKind::ETC;
    return CCTextureFileKind::None;
}

bool ccLoadTextureFile(const std::string& fullPath, CCTextureFileKind kind, CCTextureFileData* out,
                       std::string* error) {
    unsigned long size = 0;
    unsigned char* raw = CCFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &size);
    if (raw == nullptr || size == 0) {
        // An empty file may still come with a buffer to free; deleting null does nothing.
        delete[] raw;
        *error = "cannot read the file";
        return false;
    }
    std::vector<unsigned char> bytes(raw, raw + size);
    delete[] raw;
    return ccParseTextureFile(&bytes, kind, out, error);
}

bool ccParseTextureFile(std::vector<unsigned char>* bytes, CCTextureFileKind kind, CCTextureFileData* out,
                        std::string* error) {
    // Each header states how much of its file the parser takes and reads: a
    // wrapped file inflates no further than that, and keeps what is read.
    static const CCContentLengthRule kPVRLength = {kCCPVRHeaderBytes, ccPVRFileExtent};
    static const CCContentLengthRule kPKMLength = {kCCPKMHeaderBytes, ccPKMFileExtent};
    // Any other kind has no rule, and ends in the error at the bottom.
    const CCContentLengthRule* rule = kind == CCTextureFileKind::PVR   ? &kPVRLength
                                      : kind == CCTextureFileKind::ETC ? &kPKMLength
                                                                       : nullptr;
    size_t contentLength = 0;
    if (!ccUnwrapCompressedTexture(bytes, rule, &contentLength, error)) return false;
    if (kind == CCTextureFileKind::PVR) {
        // The held bytes may be fewer than the whole content, so the parser gets both lengths: it
        // checks the header's stated lengths against contentLength and takes levels only from what
        // is held.
        return ccParsePVRData(bytes->data(), bytes->size(), contentLength, out, error);
    }
    if (kind == CCTextureFileKind::ETC) return ccParsePKMData(bytes->data(), bytes->size(), out, error);
    *error = "not a texture file";
    return false;
}

}  // namespace cocos2d
