// links: scriptapi
// Animation property lists as the scripts load them: animations naming
// frames of the sprite-frame cache (two frames are there, "a.png" and
// "b.png"), looked up again by animation name and frame index.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "CCAnimationCache.h"
#include "CCAutoreleasePool.h"
#include "CCSpriteFrame.h"
#include "CCSpriteFrameCache.h"
#include "CCTexture2D.h"
#include "FuzzScratch.h"
#include "GameLog.h"
#include "ScriptAnimationFunctions.h"

using namespace cocos2d;

namespace {

std::string g_plist;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setGameLogPath("/dev/null");
    g_plist = makeFuzzScratch("animation-plist") + "animations.plist";
    CCTexture2D* texture = new CCTexture2D();
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    frames->addSpriteFrame(CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 8, 8)), "a.png");
    frames->addSpriteFrame(CCSpriteFrame::createWithTexture(texture, CCRect(8, 0, 8, 8)), "b.png");
    texture->release();
    CCPoolManager::sharedPoolManager()->pop();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!writeFuzzFile(g_plist, data, size)) return 0;
    addAnimationsToCacheWithFile(g_plist.c_str());
    for (int index : {0, 1, -1, INT_MAX}) getSpriteFrameByAnimationIdx("walk", index);
    CCAnimationCache::purgeSharedAnimationCache();
    CCPoolManager::sharedPoolManager()->pop();
    return 0;
}
