// links: engine
// Bitmap-font descriptions come from resource files: any bytes must give a
// configuration or a refusal, never a crash or a runaway allocation.
#include <cstdint>
#include <cstdio>
#include <string>

#include "CCBMFontConfiguration.h"
#include "FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzzScratchFolder("bmfont") + "input.fnt";
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return 0;
    fwrite(data, 1, size, file);
    fclose(file);
    cocos2d::CCBMFontConfiguration* configuration = new cocos2d::CCBMFontConfiguration();
    if (configuration->initWithFNTfile(path.c_str())) {
        configuration->definitionFor('A');
        configuration->kerningAmount('A', 'V');
    }
    configuration->release();
    return 0;
}
