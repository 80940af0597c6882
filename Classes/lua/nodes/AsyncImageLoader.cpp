/*
 * Runs one background picture load for a script: load keeps the script's function, and the texture
 * cache calls loaded, which passes that function true or false.
 */
#include "AsyncImageLoader.h"

#include "CCLuaEngine.h"
#include "CCTextureCache.h"

using namespace cocos2d;

AsyncImageLoader* AsyncImageLoader::create() {
  AsyncImageLoader* loader = new AsyncImageLoader();
  loader->autorelease();
  return loader;
}

void AsyncImageLoader::load(const char* path, int handler) {
  m_handler.set(handler);
  // The handler must already be stored here, because a cached picture makes loaded run before this
  // call returns.
  CCTextureCache::sharedTextureCache()->addImageAsync(path ? path : "", this,
                                                      callfuncO_selector(AsyncImageLoader::loaded));
}

void AsyncImageLoader::loaded(CCObject* texture) {
  const int handler = m_handler.get();
  CCLuaEngine* engine = CCLuaEngine::existingEngine();
  if (!handler || !engine) return;
  CCLuaStack* stack = engine->getLuaStack();
  stack->pushBoolean(texture != nullptr);
  stack->executeFunctionByHandler(handler, 1);
}

void asyncLoadImageLua(const char* path, int handler, bool) { AsyncImageLoader::create()->load(path, handler); }
