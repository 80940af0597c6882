// CCTextureCache: loading through CCImage (which reads through the file
// utilities, so encrypted and compressed files load too, and applies effect
// descriptions), synchronously or on the loader threads.
#include "CCTextureCache.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "CCCommon.h"
#include "CCDirector.h"
#include "CCFileUtils.h"
#include "CCImage.h"
#include "CCImageEffect.h"
#include "CCScheduler.h"
#include "CCTexture2D.h"
#include "CCTextureFileData.h"
#include "CCTextureLoaderThreads.h"

namespace cocos2d {

namespace {

CCTextureCache* s_sharedTextureCache = nullptr;

// A main-thread step may run past this budget by the one picture it is
// turning into a texture when the budget runs out.
const std::chrono::milliseconds kAsyncFrameBudget(16);

bool isEffectDescription(const std::string& path) {
    size_t prefix = strlen(kImageEffectPrefix);
    return path.size() > prefix && path.compare(0, prefix, kImageEffectPrefix) == 0;
}

// The decoder recognises PNG and JPEG by content; the extension, searched
// anywhere in the lower-cased key, only names the formats that cannot be
// recognised that way.
CCImage::EImageFormat formatForKey(const std::string& key) {
    std::string lower(key);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    auto has = [&lower](const char* text) { return lower.find(text) != std::string::npos; };
    if (has(".png") || has(".jpg") || has(".jpeg")) return CCImage::kFmtUnKnown;
    if (has(".tif")) return CCImage::kFmtTiff;
    if (has(".webp")) return CCImage::kFmtWebp;
    return CCImage::kFmtUnKnown;
}

// A PVR or ETC file, read and uploaded as the file holds it.
CCTexture2D* makeFileTexture(CCTextureFileKind kind, const std::string& key) {
    CCTexture2D* texture = new CCTexture2D();
    const bool ok = kind == CCTextureFileKind::PVR ? texture->initWithPVRFile(key.c_str())
                                                    : texture->initWithETCFile(key.c_str());
    if (ok) return texture;
    texture->release();
    return nullptr;
}

CCTexture2D* makeTexture(CCImage* image, const std::string& key) {
    CCTexture2D* texture = new CCTexture2D();
    if (texture->initWithImage(image)) return texture;
    CCLog("cannot make a texture of %s", key.c_str());
    texture->release();
    return nullptr;
}

}  // namespace

CCTextureCache* CCTextureCache::sharedTextureCache() {
    if (!s_sharedTextureCache) s_sharedTextureCache = new CCTextureCache();
    return s_sharedTextureCache;
}

void CCTextureCache::purgeSharedTextureCache() {
    // The scheduler holds the cache while loads are pending; stopping them
    // first lets the cache (and its loader threads) go now, before the file
    // utilities the threads read through are purged.
    if (s_sharedTextureCache) s_sharedTextureCache->stopAsyncLoading();
    CC_SAFE_RELEASE_NULL(s_sharedTextureCache);
}

CCTextureCache::CCTextureCache() = default;

CCTextureCache::~CCTextureCache() {
    // Whatever was still loading is dropped without a callback.
    m_loader.reset();
    for (auto& entry : m_textures) entry.second->release();
}

void CCTextureCache::stopAsyncLoading() {
    if (m_asyncPending > 0) {
        CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(
            schedule_selector(CCTextureCache::addImageAsyncCallBack), this);
    }
    m_asyncPending = 0;
    m_loader.reset();
}

void CCTextureCache::storeTexture(const std::string& key, CCTexture2D* texture) {
    auto found = m_textures.find(key);
    if (found != m_textures.end()) {
        if (found->second != texture) found->second->release();
        found->second = texture;
    } else {
        m_textures[key] = texture;
    }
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

    const CCTextureFileKind fileKind = ccTextureFileKindForKey(key);
    if (fileKind != CCTextureFileKind::None) {
        CCTexture2D* texture = makeFileTexture(fileKind, key);
        if (texture) m_textures[key] = texture;  // the cache keeps the creator's reference
        return texture;
    }

    CCImage* image = new CCImage();
    CCTexture2D* texture = nullptr;
    if (image->initWithImageFile(key.c_str(), formatForKey(key))) {
        texture = makeTexture(image, key);
        if (texture) m_textures[key] = texture;  // the cache keeps the creator's reference
    }
    image->release();
    return texture;
}

void CCTextureCache::addImageAsync(const char* path, CCObject* target, SEL_CallFuncO selector) {
    // Unlike addImage, a path found nowhere is still tried: the loader
    // answers it with null.
    std::string key = path ? keyForPath(path) : "";
    auto cached = m_textures.find(key);
    if (cached != m_textures.end()) {
        if (target && selector) (target->*selector)(cached->second);
        return;
    }
    if (!m_loader) m_loader.reset(new CCTextureLoaderThreads());
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    // Checked on the scheduler rather than on the count alone, so that a
    // step unscheduled by someone else is scheduled again.
    if (!scheduler->isScheduledForTarget(schedule_selector(CCTextureCache::addImageAsyncCallBack), this)) {
        scheduler->scheduleSelector(schedule_selector(CCTextureCache::addImageAsyncCallBack), this, 0, false);
    }
    ++m_asyncPending;
    CC_SAFE_RETAIN(target);
    AsyncStruct* request = new AsyncStruct();
    request->filename = key;
    request->target = target;
    request->selector = selector;
    m_loader->push(request);
}

void CCTextureCache::addImageAsyncCallBack(float) {
    const auto start = std::chrono::steady_clock::now();
    // Keeps the cache alive should a callback purge it.
    retain();
    while (m_loader) {
        ImageInfo* result = m_loader->popResult();
        if (!result) break;
        AsyncStruct* request = result->asyncStruct;
        CCTexture2D* texture = nullptr;
        if (result->textureFile) {
            texture = new CCTexture2D();
            if (!texture->initWithTextureFile(*result->textureFile, request->filename.c_str())) {
                texture->release();
                texture = nullptr;
            }
        } else if (result->image) {
            texture = makeTexture(result->image, request->filename);
        }
        if (texture) {
            storeTexture(request->filename, texture);
            // The dictionary keeps it; this reference lasts the frame so
            // the callback may rely on it.
            texture->retain();
            texture->autorelease();
        }
        if (request->target && request->selector) (request->target->*request->selector)(texture);
        CC_SAFE_RELEASE(request->target);
        CC_SAFE_RELEASE(result->image);
        delete request;
        delete result;

        if (m_asyncPending > 0 && --m_asyncPending == 0) {
            CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(
                schedule_selector(CCTextureCache::addImageAsyncCallBack), this);
        }
        if (std::chrono::steady_clock::now() - start > kAsyncFrameBudget) break;
    }
    release();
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
