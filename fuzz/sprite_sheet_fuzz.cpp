// links: engine
// Sprite-sheet property lists as a module ships them: the sheet is loaded
// into a cache of its own with a texture standing for the sheet's picture,
// a frame looked up by name, and the sheet's frames removed again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CCAutoreleasePool.h"
#include "CCSpriteFrameCache.h"
#include "CCTexture2D.h"
#include "FuzzScratch.h"

using namespace cocos2d;

namespace {

std::string g_sheet;

// A cache made and dropped per input, so no frame outlives its sheet.
class FuzzFrameCache : public CCSpriteFrameCache {};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_sheet = makeFuzzScratch("sprite-sheet") + "sheet.plist";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!writeFuzzFile(g_sheet, data, size)) return 0;
    CCTexture2D* texture = new CCTexture2D();
    FuzzFrameCache* cache = new FuzzFrameCache();
    cache->init();
    cache->addSpriteFramesWithFile(g_sheet.c_str(), texture);
    cache->spriteFrameByName("frame.png");
    cache->removeSpriteFramesFromFile(g_sheet.c_str());
    cache->release();
    texture->release();
    CCPoolManager::sharedPoolManager()->pop();
    return 0;
}
