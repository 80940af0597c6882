// Each cache is a separate engine unit that may or may not be part of the
// build yet; a cache whose header is absent has nothing to purge, so its step
// is only reported. When a cache lands, its purge call here starts to run.
#include "CCDirectorCaches.h"

#if __has_include("CCLabelBMFont.h")
#include "CCLabelBMFont.h"
#endif
#if __has_include("CCDrawingPrimitives.h")
#include "CCDrawingPrimitives.h"
#endif
#if __has_include("CCAnimationCache.h")
#include "CCAnimationCache.h"
#endif
#if __has_include("CCSpriteFrameCache.h")
#include "CCSpriteFrameCache.h"
#endif
#if __has_include("CCTextureCache.h")
#include "CCTextureCache.h"
#endif
#if __has_include("CCShaderCache.h")
#include "CCShaderCache.h"
#endif
#if __has_include("CCFileUtils.h")
#include "CCFileUtils.h"
#endif
#if __has_include("CCConfiguration.h")
#include "CCConfiguration.h"
#endif
#if __has_include("CCUserDefault.h")
#include "CCUserDefault.h"
#endif
#if __has_include("CCNotificationCenter.h")
#include "CCNotificationCenter.h"
#endif
#if __has_include("ccGLStateCache.h")
#include "ccGLStateCache.h"
#endif

namespace cocos2d {

void purgeDirectorCaches(void (*reportStep)(int step)) {
  reportStep(13);
#if __has_include("CCLabelBMFont.h")
  CCLabelBMFont::purgeCachedData();
#endif
  reportStep(14);
#if __has_include("CCDrawingPrimitives.h")
  ccDrawFree();
#endif
  reportStep(15);
#if __has_include("CCAnimationCache.h")
  CCAnimationCache::purgeSharedAnimationCache();
#endif
  reportStep(16);
#if __has_include("CCSpriteFrameCache.h")
  CCSpriteFrameCache::purgeSharedSpriteFrameCache();
#endif
  reportStep(17);
#if __has_include("CCTextureCache.h")
  CCTextureCache::purgeSharedTextureCache();
#endif
  reportStep(18);
#if __has_include("CCShaderCache.h")
  CCShaderCache::purgeSharedShaderCache();
#endif
  reportStep(19);
#if __has_include("CCFileUtils.h")
  CCFileUtils::purgeFileUtils();
#endif
  reportStep(20);
#if __has_include("CCConfiguration.h")
  CCConfiguration::purgeConfiguration();
#endif
  reportStep(21);
#if __has_include("CCUserDefault.h")
  CCUserDefault::purgeSharedUserDefault();
#endif
  reportStep(22);
#if __has_include("CCNotificationCenter.h")
  CCNotificationCenter::purgeNotificationCenter();
#endif
  reportStep(23);
#if __has_include("ccGLStateCache.h")
  ccGLInvalidateStateCache();
#endif
}

void purgeSharedCaches() {
#if __has_include("CCLabelBMFont.h")
  CCLabelBMFont::purgeCachedData();
#endif
#if __has_include("CCTextureCache.h")
  CCTextureCache::sharedTextureCache()->removeUnusedTextures();
#endif
#if __has_include("CCFileUtils.h")
  CCFileUtils::sharedFileUtils()->purgeCachedEntries();
#endif
}

}  // namespace cocos2d
