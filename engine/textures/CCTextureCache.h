// The process-wide texture table: one texture per image key (the resolved
// full path of the file, or an effect description taken as it is), so every
// sprite of the same picture shares one GL texture. The table is touched on
// the main thread only; asynchronous loads decode on loader threads and
// become textures on the main thread, within a time budget per frame.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "CCObject.h"

namespace cocos2d {

class CCImage;
class CCTexture2D;
class CCTextureLoaderThreads;

class CCTextureCache : public CCObject {
public:
    static CCTextureCache* sharedTextureCache();
    static void purgeSharedTextureCache();

    virtual ~CCTextureCache();

    // The cached texture of the file, loading it on first use; null when the
    // picture cannot be read or decoded. A key naming ".pvr" (also ".pvr.ccz",
    // ".pvr.gz") or ".pkm" anywhere loads a PVR or ETC texture file as the
    // file holds it (CCTextureFileData.h); any other key decodes a picture.
    CCTexture2D* addImage(const char* path);
    // Loads the picture (or reads and parses the PVR or ETC file) on a loader
    // thread and later, on the main thread,
    // calls the selector on the target with the texture, or with null when
    // it could not be loaded. A key already cached calls back at once. The
    // target (may be null) is retained until the call.
    void addImageAsync(const char* path, CCObject* target, SEL_CallFuncO selector);
    // The same for scripts (bound as addImageAsync): the Lua function gets the
    // texture, or nil. Defined with the script handler that carries it.
    void addImageAsyncLua(const char* path, int nHandler);
    // The main-thread step, scheduled every frame while loads are pending:
    // turns finished pictures into textures for about 16 ms, then waits for
    // the next frame.
    void addImageAsyncCallBack(float dt);
    // Makes (or finds) the texture of a decoded picture under a key.
    CCTexture2D* addUIImage(CCImage* image, const char* key);
    CCTexture2D* textureForKey(const char* key);

    void removeAllTextures();
    // Drops the textures that nothing but the cache holds.
    void removeUnusedTextures();
    void removeTexture(CCTexture2D* texture);
    void removeTextureForKey(const char* textureKeyName);
    void dumpCachedTextureInfo();

    // The key a path is cached under.
    static std::string keyForPath(const char* path);

private:
    CCTextureCache();
    // Stores a texture under the key, replacing (and releasing) the one there.
    void storeTexture(const std::string& key, CCTexture2D* texture);
    void stopAsyncLoading();

    std::map<std::string, CCTexture2D*> m_textures;
    std::unique_ptr<CCTextureLoaderThreads> m_loader;
    int m_asyncPending = 0;
};

}  // namespace cocos2d
