// links: engine
// PVR texture files (versions 2 and 3, plain or in the ccz and gzip
// wrappers) on arbitrary bytes, as the texture cache's loaders parse them;
// a parsed file's levels must lie inside its bytes, and plain bytes must
// parse alike in the gzip and ccz forms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CCTextureFileData.h"
#include "TextureFormsAgree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    cocos2d::CCTextureFileData parsed;
    std::string error;
    const bool loaded = cocos2d::ccParseTextureFile(&bytes, cocos2d::CCTextureFileKind::PVR, &parsed, &error);
    fuzz_texture::checkWrappedFormsAgree(std::vector<unsigned char>(data, data + size),
                                         cocos2d::CCTextureFileKind::PVR, loaded, parsed);
    if (!loaded) return 0;
    for (const cocos2d::CCTextureFileLevel& level : parsed.levels) {
        if (level.offset > parsed.bytes.size() || level.length > parsed.bytes.size() - level.offset) std::abort();
    }
    return 0;
}
