// CCTextureCache: synchronous loading through CCImage (which reads through
// the file utilities, so encrypted and compressed files load too).
#include "CCTextureCache.h"

#include <algorithm>
#include <cstring>

#include "CCCommon.h"
#include "CCFileUtils.h"
#include "CCImage.h"
#include "CCTexture2D.h"

namespace cocos2d {

namespace {

CCTextureCache* s_sharedTextureCache = nullptr;

const char kEffectPrefix[] = "/*<EFFECT>*/";

bool isEffectDescription(const std::string& path) {
    size_t prefix = sizeof(kEffectPrefix) - 1;
    return path.size() > prefix && path.compare(0, prefix, kEffectPrefix) == 0;
}

// The decoder recognises PNG and JPEG by content; the extension only names
// the formats that cannot be recognised that way.
CCImage::EImageFormat formatForKey(const std::string& key) {
    std::string lower(key);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.find(".tif") != std::string::npos) return CCImage::kFmtTiff;
    if (lower.find(".webp") != std::string::npos) return CCImage::kFmtWebp;
    return CCImage::kFmtUnKnown;
}

}  // namespace

CCTextureCache* CCTextureCache::sharedTextureCache() {
    if (!s_sharedTextureCache) s_sharedTextureCache = new CCTextureCache();
    return s_sharedTextureCache;
}

void CCTextureCache::purgeSharedTextureCache() { CC_SAFE_RELEASE_NULL(s_sharedTextureCache); }

CCTextureCache::~CCTextureCache() {
    for (auto& entry : m_textures) entry.second->release();
}

std::string CCTextureCache::keyForPath(const char* path) {
    if (!path || !*path) return "";
    if (isEffectDescription(path)) return path;
    return CCFileUtils::sharedFileUtils()->fullPathForFilename(path);
}

CCTexture2D* CCTextureCache::addImage(const char* path) {
    std::string key = keyForPath(path);
    if (key.empty()) return nullptr;
    auto cached = m_textures.find(key);
    if (cached != m_textures.end()) return cached->second;

    CCImage* image = new CCImage();
    CCTexture2D* texture = nullptr;
    if (image->initWithImageFile(key.c_str(), formatForKey(key))) {
        texture = new CCTexture2D();
        if (texture->initWithImage(image)) {
            m_textures[key] = texture;  // the cache keeps the creator's reference
        } else {
            CCLog("cannot make a texture of %s", key.c_str());
            texture->release();
            texture = nullptr;
        }
    }
    image->release();
    return texture;
}

CCTexture2D* CCTextureCache::addUIImage(CCImage* image, const char* key) {
    if (!image) return nullptr;
    std::string cacheKey = key ? keyForPath(key) : "";
    if (!cacheKey.empty()) {
        auto cached = m_textures.find(cacheKey);
        if (cached != m_textures.end()) return cached->second;
    }
    CCTexture2D* texture = new CCTexture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    if (cacheKey.empty()) {
        texture->autorelease();
    } else {
        m_textures[cacheKey] = texture;
    }
    return texture;
}

CCTexture2D* CCTextureCache::textureForKey(const char* key) {
    std::string cacheKey = keyForPath(key);
    auto found = m_textures.find(cacheKey);
    return found == m_textures.end() ? nullptr : found->second;
}

void CCTextureCache::removeAllTextures() {
    for (auto& entry : m_textures) entry.second->release();
    m_textures.clear();
}

void CCTextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second->retainCount() == 1) {
            it->second->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void CCTextureCache::removeTexture(CCTexture2D* texture) {
    if (!texture) return;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second == texture) {
            it->second->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void CCTextureCache::removeTextureForKey(const char* textureKeyName) {
    auto found = m_textures.find(keyForPath(textureKeyName));
    if (found == m_textures.end()) return;
    found->second->release();
    m_textures.erase(found);
}

void CCTextureCache::dumpCachedTextureInfo() {
    unsigned long totalBytes = 0;
    for (auto& entry : m_textures) {
        CCTexture2D* texture = entry.second;
        unsigned long bytes = texture->getPixelsWide() * texture->getPixelsHigh() * texture->bitsPerPixelForFormat() / 8;
        totalBytes += bytes;
        CCLog("\"%s\" rc=%u id=%u %u x %u @ %u bpp => %lu KB", entry.first.c_str(), texture->retainCount(),
              texture->getName(), texture->getPixelsWide(), texture->getPixelsHigh(), texture->bitsPerPixelForFormat(),
              bytes / 1024);
    }
    CCLog("CCTextureCache dumpDebugInfo: %lu textures, for %lu KB (%.2f MB)", static_cast<unsigned long>(m_textures.size()),
          totalBytes / 1024, totalBytes / (1024.0 * 1024.0));
}

}  // namespace cocos2d
