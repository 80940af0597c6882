// links: engine
// Image-effect markup as the scripts write it in place of an image path:
// the description is parsed, and the effect it names applied to a small
// picture whose size and format also come from the input. A clipping may
// name "clip.png", a 6 x 5 picture with alpha in the target's scratch folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CCFileUtils.h"
#include "CCImage.h"
#include "CCImageEffect.h"
#include "FuzzInput.h"
#include "FuzzScratch.h"

using namespace cocos2d;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string scratch = makeFuzzScratch("image-effect");
    std::vector<unsigned char> pixels(6 * 5 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 37);
    CCImage* clip = new CCImage();
    if (clip->initWithImageData(pixels.data(), static_cast<int>(pixels.size()), CCImage::kFmtRawData, 6, 5, 8))
        clip->saveToFile((scratch + "clip.png").c_str(), false);
    clip->release();
    CCFileUtils::sharedFileUtils()->addSearchPath(scratch.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const int width = 1 + input.byte() % 16;
    const int height = 1 + input.byte() % 16;
    const uint8_t flags = input.byte();
    const bool hasAlpha = (flags & 1) != 0;
    const bool premultiplied = (flags & 2) != 0;
    std::string path = input.rest();
    std::vector<std::string> fields;
    if (!parseImageEffect(path, fields)) return 0;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * (hasAlpha ? 4 : 3));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 91 + flags);
    applyImageEffect(pixels.data(), width, height, hasAlpha, premultiplied, fields);
    return 0;
}
