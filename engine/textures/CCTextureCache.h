// The process-wide texture table: one texture per image key (the resolved
// full path of the file, or an effect description taken as it is), so every
// sprite of the same picture shares one GL texture. Main thread only.
#pragma once

#include <map>
#include <string>

#include "CCObject.h"

namespace cocos2d {

class CCImage;
class CCTexture2D;

class CCTextureCache : public CCObject {
public:
    static CCTextureCache* sharedTextureCache();
    static void purgeSharedTextureCache();

    virtual ~CCTextureCache();

    // The cached texture of the file, loading it on first use; null when the
    // picture cannot be read or decoded.
    CCTexture2D* addImage(const char* path);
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
    CCTextureCache() = default;
    std::map<std::string, CCTexture2D*> m_textures;
};

}  // namespace cocos2d
