// links: engine
// ETC texture files (".pkm", plain or in the ccz and gzip wrappers) on
// arbitrary bytes, as the texture cache's loaders parse them, and the
// software ETC1 decoder over whatever parses; plain bytes must parse alike
// in the gzip and ccz forms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CCETC1Decoder.h"
#include "CCTextureFileData.h"
#include "TextureFormsAgree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    cocos2d::CCTextureFileData parsed;
    std::string error;
    const bool loaded = cocos2d::ccParseTextureFile(&bytes, cocos2d::CCTextureFileKind::ETC, &parsed, &error);
    fuzz_texture::checkWrappedFormsAgree(std::vector<unsigned char>(data, data + size),
                                         cocos2d::CCTextureFileKind::ETC, loaded, parsed);
    if (!loaded) return 0;
    const cocos2d::CCTextureFileLevel& level = parsed.levels.front();
    if (level.length != static_cast<size_t>(level.width / 4) * (level.height / 4) * 8) std::abort();
    std::vector<unsigned char> rgb(static_cast<size_t>(level.width) * level.height * 3);
    cocos2d::ccDecodeETC1(parsed.bytes.data() + level.offset, level.width, level.height, rgb.data());
    return 0;
}
